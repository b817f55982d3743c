// Texture coordinates of every projection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "helpers.h"

namespace {

using lwo::makeId;

// One row of input and expected output for computeCornerTexCoord. The position is taken relative
// to center and divided by size before it is projected.
struct TexCase {
    const char* name;
    uint32_t type;
    int projection;
    int axis;
    lwo::Vec3 center;
    lwo::Vec3 size;
    // Wrap amounts multiply the coordinate and the result is folded back by wrapUnit. Cylinders
    // use only the width, spheres use both, and planar maps use neither.
    float wrapWidth;
    float wrapHeight;
    lwo::Vec3 pos;
    lwo::Vec3 normal;
    float u, v;
};

constexpr uint32_t IMAP = makeId("IMAP");
constexpr lwo::Vec3 origin = {0, 0, 0};
constexpr lwo::Vec3 unit = {1, 1, 1};
// Filler normal for the rows whose projection does not look at it; only the cubic rows choose
// their own.
constexpr lwo::Vec3 up = {0, 0, 1};

const TexCase cases[] = {
    {"planar Z, far corner", IMAP, 0, 2, origin, {2, 2, 2}, 1, 1, {1, 1, 5}, up, 1.0f, 0.0f},
    {"planar Z, near corner", IMAP, 0, 2, origin, {2, 2, 2}, 1, 1, {-1, -1, 0}, up, 0.0f, 1.0f},
    {"planar Z, centre moved", IMAP, 0, 2, {1, 1, 1}, unit, 1, 1, {1, 1, 1}, up, 0.5f, 0.5f},
    {"planar X: u from z, v from y", IMAP, 0, 0, origin, {1, 2, 4}, 1, 1, {9, 0.5f, 1}, up, 0.75f, 0.25f},
    {"planar Y: u from x, v from z", IMAP, 0, 1, origin, {2, 1, 4}, 1, 1, {0.5f, 9, 1}, up, 0.75f, 0.25f},
    {"planar: no wrap, no raising", IMAP, 0, 2, origin, unit, 3, 3, {2, 2, 0}, up, 2.5f, -1.5f},
    {"front maps planar", IMAP, 4, 2, origin, unit, 1, 1, {0.25f, 0.25f, 0}, up, 0.75f, 0.25f},
    {"UV maps planar", IMAP, 5, 2, origin, unit, 1, 1, {0.25f, 0.25f, 0}, up, 0.75f, 0.25f},
    {"procedural ignores its projection", makeId("PROC"), 1, 2, origin, unit, 1, 1, {0.25f, 0.25f, 0}, up, 0.75f, 0.25f},
    {"gradient ignores its projection", makeId("GRAD"), 2, 0, origin, unit, 1, 1, {7, 0.25f, 0.25f}, up, 0.75f, 0.25f},
    {"cylinder Y, +z", IMAP, 1, 1, origin, unit, 1, 1, {0, 0, 1}, up, 1.0f, 0.5f},
    {"cylinder Y, +x", IMAP, 1, 1, origin, unit, 1, 1, {1, 0, 0}, up, 0.75f, 0.5f},
    {"cylinder Y, -z", IMAP, 1, 1, origin, unit, 1, 1, {0, 0, -1}, up, 0.5f, 0.5f},
    {"cylinder Y, -x", IMAP, 1, 1, origin, unit, 1, 1, {-1, 0, 0}, up, 0.25f, 0.5f},
    {"cylinder Y, on the axis", IMAP, 1, 1, origin, unit, 1, 1, {0, 0.25f, 0}, up, 1.0f, 0.25f},
    {"cylinder v -0.25 raised", IMAP, 1, 1, origin, unit, 1, 1, {0, 0.75f, 1}, up, 1.0f, 0.75f},
    {"cylinder v -1 raised to 0", IMAP, 1, 1, origin, unit, 1, 1, {0, 1.5f, 1}, up, 1.0f, 0.0f},
    {"cylinder v above 1 kept", IMAP, 1, 1, origin, unit, 1, 1, {0, -1, 1}, up, 1.0f, 1.5f},
    {"cylinder v far below raised", IMAP, 1, 1, origin, {1, 1.0f / 1048576, 1}, 1, 1, {0, 1, 1}, up, 1.0f, 0.5f},
    {"cylinder v -inf (zero size) becomes 0", IMAP, 1, 1, origin, {1, 0, 1}, 1, 1, {0, 1, 1}, up, 1.0f, 0.0f},
    {"cylinder wrap 2", IMAP, 1, 1, origin, unit, 2, 1, {1, 0, 0}, up, 0.5f, 0.5f},
    {"cylinder wrap to exactly 1", IMAP, 1, 1, origin, unit, 4, 1, {-1, 0, 0}, up, 1.0f, 0.5f},
    {"cylinder wrap 0", IMAP, 1, 1, origin, unit, 0, 1, {1, 0, 0}, up, 0.0f, 0.5f},
    {"cylinder wrap height unused", IMAP, 1, 1, origin, unit, 1, 3, {1, 0.25f, 0}, up, 0.75f, 0.25f},
    {"cylinder X: a = z, d = -y", IMAP, 1, 0, origin, {2, 1, 1}, 1, 1, {0.5f, -1, 0}, up, 1.0f, 0.25f},
    {"cylinder Z: a = -x, d = -y", IMAP, 1, 2, origin, {1, 1, 4}, 1, 1, {1, 0, 1}, up, 0.75f, 0.25f},
    {"sphere Y, north pole", IMAP, 2, 1, origin, unit, 1, 1, {0, 1, 0}, up, 1.0f, 0.0f},
    {"sphere Y, south pole", IMAP, 2, 1, origin, unit, 1, 1, {0, -1, 0}, up, 1.0f, 1.0f},
    {"sphere Y, centre", IMAP, 2, 1, origin, unit, 1, 1, {0, 0, 0}, up, 1.0f, 0.5f},
    {"sphere Y, equator at +x", IMAP, 2, 1, origin, unit, 1, 1, {1, 0, 0}, up, 0.75f, 0.5f},
    {"sphere Y, 45 degrees up at -z", IMAP, 2, 1, origin, unit, 1, 1, {0, 1, -1}, up, 0.5f, 0.25f},
    {"sphere wraps both ways", IMAP, 2, 1, origin, unit, 2, 3, {0, 1, -1}, up, 1.0f, 0.75f},
    {"cubic facing +y maps on Y", IMAP, 3, 2, origin, unit, 1, 1, {0.25f, 9, 0.25f}, {0, 1, 0}, 0.75f, 0.25f},
    {"cubic facing -x maps on X", IMAP, 3, 2, origin, unit, 1, 1, {9, 0.25f, 0.25f}, {-1, 0, 0}, 0.75f, 0.25f},
    {"cubic (0.6, 0, 0.8) maps on Z", IMAP, 3, 0, origin, unit, 1, 1, {0.25f, 0.25f, 9}, {0.6f, 0, 0.8f}, 0.75f, 0.25f},
    {"cubic tie of x and y maps on X", IMAP, 3, 2, origin, unit, 1, 1, {9, 0.25f, 0.25f}, {0.6f, -0.6f, 0}, 0.75f, 0.25f},
};

TEST(TexCoords, EveryProjection)
{
    for (const TexCase& c : cases) {
        // The type matters as much as the projection: PROC and GRAD textures are mapped planar
        // whatever their projection field says.
        ModelTexture* texture = newTexture(c.type);
        texture->projection = c.projection;
        texture->axis = uint16_t(c.axis);
        texture->center[0] = c.center.x, texture->center[1] = c.center.y, texture->center[2] = c.center.z;
        texture->size[0] = c.size.x, texture->size[1] = c.size.y, texture->size[2] = c.size.z;
        texture->wrapWidthAmount = c.wrapWidth;
        texture->wrapHeightAmount = c.wrapHeight;
        float pos[3] = {c.pos.x, c.pos.y, c.pos.z};
        float normal[3] = {c.normal.x, c.normal.y, c.normal.z};
        // No row expects -7, so an output that is left unwritten fails the comparison.
        float out[2] = {-7, -7};
        computeCornerTexCoord(texture, pos, out, normal);
        // A small tolerance is needed because the angles pass through rounded values of pi and
        // float division.
        EXPECT_NEAR(out[0], c.u, 1e-6) << c.name;
        EXPECT_NEAR(out[1], c.v, 1e-6) << c.name;
        freeTexture(texture);
    }
}

// A cubic projection stores the axis it picks in the texture itself and does not restore the old
// one. Reusing one texture shows that each call decides from its own normal and not from the axis
// left behind. Code that reads axis after a cubic call sees the last corner's choice.
TEST(TexCoords, CubicLeavesTheLastChosenAxis)
{
    ModelTexture* texture = newTexture(IMAP);
    texture->projection = 3;
    float out[2];
    struct Step {
        lwo::Vec3 normal;
        int axis;
    };
    for (Step step : {Step{{0, 1, 0}, 1}, Step{{-1, 0, 0}, 0}, Step{{0.6f, 0, 0.8f}, 2}}) {
        float pos[3] = {0, 0, 0};
        float normal[3] = {step.normal.x, step.normal.y, step.normal.z};
        computeCornerTexCoord(texture, pos, out, normal);
        EXPECT_EQ(texture->axis, step.axis);
    }
    freeTexture(texture);
}

TEST(TexCoords, HelpersAtTheirEdges)
{
    // The upper end is kept: 1 stays 1 instead of folding to 0, so a texture's far edge does not
    // jump back to its near edge. Beyond the range only the fraction remains, and negatives count
    // up from 0.
    EXPECT_EQ(wrapUnit(1.0f), 1.0f);
    EXPECT_EQ(wrapUnit(0.0f), 0.0f);
    EXPECT_EQ(wrapUnit(1.5f), 0.5f);
    EXPECT_EQ(wrapUnit(-0.25f), 0.75f);
    // On the axis the direction is undefined, and the angle is fixed at 0, which the cylinder rows
    // above show as u = 1.
    EXPECT_EQ(cylinderAngle(0, 0), 0.0);
    // These compare exactly, so the helpers must keep these rounded constants; swapping in a more
    // precise pi would fail here.
    EXPECT_EQ(cylinderAngle(1, 0), 6.2831854 - 1.57079635);
    EXPECT_EQ(cylinderAngle(-1, 0), 1.57079635);
    // Ties follow a fixed order: z wins whenever it equals the largest, and x wins over y.
    // Magnitudes are compared, so -1 beats 0.5.
    EXPECT_EQ(dominantAxis(1, 1, 1), 2);
    EXPECT_EQ(dominantAxis(1, 1, 0.5f), 0);
    EXPECT_EQ(dominantAxis(0.5f, 1, 1), 2);
    EXPECT_EQ(dominantAxis(0.2f, -1, 0.5f), 1);
    double longitude, latitude;
    // Straight down at distance 2: the latitude does not depend on the length, and the longitude,
    // undefined at a pole, is 0.
    sphereAngles(0, -2, 0, &longitude, &latitude);
    EXPECT_EQ(longitude, 0.0);
    EXPECT_EQ(latitude, -1.57079635);
}

TEST(TexCoords, OnlyPolygonsWithAColourTextureGetCoordinates)
{
    ModelLayer layer{};
    // Four polygons for four situations: a colour texture, only a bump texture, no surface, and a
    // two-corner polygon with a colour texture. The last one has a zero normal but still gets
    // coordinates.
    buildLayer(layer, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
               {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1}});
    ModelSurface* textured = newDefaultSurface();
    textured->colorTextures = newTexture(IMAP);
    textured->colorTextures->axis = 2;
    ModelSurface* bumpOnly = newDefaultSurface();
    bumpOnly->bumpTextures = newTexture(IMAP);
    ModelPolygon* p = layer.polygons.items;
    p[0].surface = textured;
    p[1].surface = bumpOnly;
    p[2].surface = nullptr;
    p[3].surface = textured;
    computePolygonNormals(&layer.points, &layer.polygons);
    EXPECT_EQ(computeLayerTexCoords(&layer.polygons, &layer), 0);
    // Coordinates are stored flat, two floats per corner, so corner j sits at 2j and 2j + 1.
    // Polygons without a colour texture keep a null pointer, which readers have to check.
    ASSERT_NE(p[0].texCoords, nullptr);
    EXPECT_EQ(p[0].texCoords[2], 1.5f);  // corner 1 at (1, 0): u = 1 + 0.5
    EXPECT_EQ(p[0].texCoords[3], 0.5f);
    EXPECT_EQ(p[1].texCoords, nullptr);
    EXPECT_EQ(p[2].texCoords, nullptr);
    ASSERT_NE(p[3].texCoords, nullptr);
    EXPECT_EQ(p[3].texCoords[0], 0.5f);
    freePointList(&layer.points);
    freePolygonList(&layer.polygons);
    // Polygons only refer to their surfaces. Two of them share this one, so it is released once,
    // here, and not by freePolygonList.
    freeSurface(textured);
    freeSurface(bumpOnly);
}

TEST(TexCoords, SharedPointsOfCubicFacesFollowEachFace)
{
    // Point 0 is shared by a face looking along +y and one looking along -x; a planar layer
    // gives it one pair, a cubic layer a pair per face.
    for (int projection : {0, 3}) {
        ModelLayer layer{};
        // The first face spans x and z at y = 0, the second y and z at x = 0, which gives the
        // normals +y and -x that steer the cubic choice.
        buildLayer(layer, {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 0, 0}, {0, 1, 0.5f}, {0, 1, 0}},
                   {{0, 1, 2}, {0, 3, 4}});
        ModelSurface* surface = newDefaultSurface();
        surface->colorTextures = newTexture(IMAP);
        surface->colorTextures->projection = projection;
        // The planar pass needs this axis; the cubic pass overwrites it face by face.
        surface->colorTextures->axis = 1;
        layer.polygons.items[0].surface = surface;
        layer.polygons.items[1].surface = surface;
        // Normals have to exist before the coordinates, since the cubic projection picks its axis
        // from them.
        computePolygonNormals(&layer.points, &layer.polygons);
        ASSERT_EQ(computeLayerTexCoords(&layer.polygons, &layer), 0);
        const float* first = layer.polygons.items[0].texCoords;
        const float* second = layer.polygons.items[1].texCoords;
        EXPECT_EQ(first[0], 0.5f);  // on Y: u = x + 0.5, v = 0.5 - z
        EXPECT_EQ(first[1], 0.0f);
        // Point 0 is (0, 0, 0.5). Mapped on X, u = 0.5 + 0.5 = 1 and v = 0.5 - 0 = 0.5; mapped on
        // Y it would be 0.5 and 0. Storing one pair per point instead of per corner would lose one
        // of the two.
        EXPECT_EQ(second[0], projection == 3 ? 1.0f : 0.5f);  // on X: u = z + 0.5, v = 0.5 - y
        EXPECT_EQ(second[1], projection == 3 ? 0.5f : 0.0f);
        freePointList(&layer.points);
        freePolygonList(&layer.polygons);
        freeSurface(surface);
    }
}

}  // namespace
