// Face normals and smoothed corner normals.
#include <gtest/gtest.h>

#include <cmath>

#include "helpers.h"

namespace {

// A layer of polygons over given points, all on one surface, with face normals and
// point-to-polygon links computed.
struct NormalsLayer {
    ModelLayer layer{};
    ModelSurface* surface = newDefaultSurface();

    NormalsLayer(const std::vector<lwo::Vec3>& points, const std::vector<std::vector<uint32_t>>& polygons)
    {
        buildLayer(layer, points, polygons);
        for (int i = 0; i < layer.polygons.count; ++i)
            layer.polygons.items[i].surface = surface;
        computePolygonNormals(&layer.points, &layer.polygons);
        linkPointsToPolygons(&layer.points, &layer.polygons);
    }
    ~NormalsLayer()
    {
        freePointList(&layer.points);
        freePolygonList(&layer.polygons);
        freeSurface(surface);
    }
    ModelPolygon& polygon(int i) { return layer.polygons.items[i]; }
    void smooth(float angle)
    {
        surface->smoothingAngle = angle;
        computeCornerNormals(&layer.points, &layer.polygons);
    }
};

void expectVector(const float* v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v[0], x, 1e-6) << what;
    EXPECT_NEAR(v[1], y, 1e-6) << what;
    EXPECT_NEAR(v[2], z, 1e-6) << what;
}

TEST(FaceNormals, FirstSecondAndLastCornersDecide)
{
    NormalsLayer t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}},
                   {{0, 1, 2}, {0, 2, 1}, {0, 1}, {0, 1, 3}, {0, 0, 0}, {0, 1, 3, 2}});
    expectVector(t.polygon(0).normal, 0, 0, 1, "counter-clockwise");
    expectVector(t.polygon(1).normal, 0, 0, -1, "clockwise");
    expectVector(t.polygon(2).normal, 0, 0, 0, "two corners");
    expectVector(t.polygon(3).normal, 0, 0, 0, "collinear");
    expectVector(t.polygon(4).normal, 0, 0, 0, "one point thrice");
    expectVector(t.polygon(5).normal, 0, 0, 1, "quad: corners 0, 1 and 3");
}

// Two unit quads sharing the edge from point 1 to point 2: the first in z = 0 facing +z, the
// second standing up in x = 1 facing -x, so their normals meet at 90 degrees.
NormalsLayer rightAngleFold()
{
    return NormalsLayer({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}},
                        {{0, 1, 2, 3}, {1, 4, 5, 2}});
}

TEST(CornerNormals, SmoothingAngleDecidesAtTheFold)
{
    const float halfPi = 1.5707964f;  // pi/2 as a float, slightly above pi/2
    const float diagonal = float(1 / std::sqrt(2.0));
    struct Case {
        const char* name;
        float angle;
        bool smoothed;
    };
    const Case cases[] = {
        {"off", 0.0f, false},
        {"negative", -1.0f, false},
        {"below the fold", 1.5f, false},
        {"exactly pi/2: acos(0) rounds to the same float", halfPi, true},
        {"wide", 3.0f, true},
        {"beyond pi", 10.0f, true},
    };
    for (const Case& c : cases) {
        NormalsLayer t = rightAngleFold();
        expectVector(t.polygon(1).normal, -1, 0, 0, "upright face");
        t.smooth(c.angle);
        const float* shared = t.polygon(0).corners[1].normal;  // point 1
        if (c.smoothed)
            expectVector(shared, -diagonal, 0, diagonal, c.name);
        else
            expectVector(shared, 0, 0, 1, c.name);
        expectVector(t.polygon(0).corners[0].normal, 0, 0, 1, c.name);  // point 0: not shared
    }
}

TEST(CornerNormals, SmoothingGroupsAndMissingSurfacesKeepFaceNormals)
{
    NormalsLayer grouped = rightAngleFold();
    grouped.polygon(1).smoothGroup = 2;
    grouped.smooth(3.0f);
    expectVector(grouped.polygon(0).corners[1].normal, 0, 0, 1, "other group");

    NormalsLayer bare = rightAngleFold();
    bare.polygon(0).surface = nullptr;
    bare.smooth(3.0f);
    expectVector(bare.polygon(0).corners[1].normal, 0, 0, 1, "no surface");
    const float diagonal = float(1 / std::sqrt(2.0));
    expectVector(bare.polygon(1).corners[0].normal, -diagonal, 0, diagonal, "neighbour still smooths");
}

TEST(CornerNormals, CoplanarNeighboursKeepTheCommonNormal)
{
    NormalsLayer t({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{0, 1, 2, 3}, {1, 4, 5, 2}});
    t.smooth(1.5f);
    for (int p = 0; p < 2; ++p) {
        for (int j = 0; j < 4; ++j)
            expectVector(t.polygon(p).corners[j].normal, 0, 0, 1, "flat");
    }
}

TEST(CornerNormals, AngleTestMatchesTheRoundedArcCosineAtTheLimit)
{
    // Folds of several angles; the limit is set to the float the angle rounds to (smoothed)
    // and to the float just below it (not smoothed).
    for (double fold : {0.001, 0.3, 1.0, 1.5707963267948966, 2.0, 3.0}) {
        const double c = std::cos(fold), s = std::sin(fold);
        auto make = [&] {
            return NormalsLayer({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {float(1 + c), 0, float(s)}, {float(1 + c), 1, float(s)}},
                                {{0, 1, 2, 3}, {1, 4, 5, 2}});
        };
        NormalsLayer probe = make();
        double dot = dot3(probe.polygon(0).normal, probe.polygon(1).normal);
        float limit = float(std::acos(dot));
        NormalsLayer at = make();
        at.smooth(limit);
        NormalsLayer below = make();
        below.smooth(std::nextafter(limit, 0.0f));
        const float* n0 = probe.polygon(0).normal;
        EXPECT_GT(std::fabs(at.polygon(0).corners[1].normal[0] - n0[0]), 1e-4) << fold;
        expectVector(below.polygon(0).corners[1].normal, n0[0], n0[1], n0[2], "just below");
    }
}

TEST(CornerNormals, OppositeFacesDoNotCancelThroughRounding)
{
    // A triangle and the same triangle reversed: their normals are exact opposites whose dot
    // product rounds to slightly below -1.
    const float third = float(3.0 / 7.0), seventh = float(1.0 / 7.0);
    for (float limit : {1.0f, 3.1415925f}) {
        NormalsLayer t({{0, 0, 0}, {1, 0, seventh}, {0, 1, third}}, {{0, 1, 2}, {0, 2, 1}});
        ASSERT_LT(dot3(t.polygon(0).normal, t.polygon(1).normal), -1.0);
        t.smooth(limit);
        const float* n = t.polygon(0).normal;
        expectVector(t.polygon(0).corners[0].normal, n[0], n[1], n[2], "kept");
    }
    NormalsLayer wide({{0, 0, 0}, {1, 0, seventh}, {0, 1, third}}, {{0, 1, 2}, {0, 2, 1}});
    wide.smooth(3.1415927f);  // half a turn as a float: opposite faces smooth and cancel
    expectVector(wide.polygon(0).corners[0].normal, 0, 0, 0, "half a turn");
}

}  // namespace
