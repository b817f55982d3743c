// The LightWave surface model's geometry: an object entry's polygons as LightWave draws them
// (concave and holed polygons tessellated, non-planar ones split, SubPatch cages subdivided),
// with every corner's attributes written out.
#pragma once

#include "engine/internal.h"

#include <array>
#include <vector>

struct MeshCorner {
    float position[3];
    float normal[3];
    float uv[2];     // 0, 0 when the polygon has none
    float color[4];  // what the diffuse colour is multiplied by; 1 when the polygon has none
};

enum class MeshShape {
    Kept,         // drawn as the entry holds it
    Tessellated,  // a triangle of a concave or holed polygon
    Split,        // a triangle of a non-planar convex polygon
    Subdivided,   // a quad of a subdivided SubPatch cage
};

struct MeshPolygon {
    int first;  // its corners are corners[first .. first + count)
    int count;
    const SceneSurface* surface;  // null: LightWave's default surface
    bool coloured;                 // its corners carry vertex colours
    MeshShape shape;
    int source;  // the entry's polygon it was made from (the first cage polygon for a subdivided one)
};

struct LightWaveMesh {
    std::vector<MeshCorner> corners;
    std::vector<MeshPolygon> polygons;
};

// Levels above this are taken as this one; a level whose result would exceed
// kMaxSubdividedQuads is lowered until it fits.
constexpr int kMaxSubPatchLevel = 6;
constexpr long kMaxSubdividedQuads = 1L << 20;
// The level of an object shown without a scene file that gives one.
constexpr int kDefaultSubPatchLevel = 3;

// The drawable polygons of object (three or more corners, points in range), file order, the
// subdivided cage after them. level is the SubPatch display level.
void buildLightWaveMesh(const SceneObject& object, int level, LightWaveMesh& mesh);

// Newell's normal of a polygon of count corners, corner i at position(i) (three floats): for a flat
// polygon its normal scaled by twice its area (holes bridged in count negatively), oriented like the
// object reader's face normals. Summed in Real, as each caller has always summed it.
template <typename Real, typename Position>
std::array<Real, 3> newellNormal(int count, Position position)
{
    std::array<Real, 3> n{0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const float* a = position(i);
        const float* b = position((i + 1) % count);
        n[0] += (Real(a[1]) - Real(b[1])) * (Real(a[2]) + Real(b[2]));
        n[1] += (Real(a[2]) - Real(b[2])) * (Real(a[0]) + Real(b[0]));
        n[2] += (Real(a[0]) - Real(b[0])) * (Real(a[1]) + Real(b[1]));
    }
    return n;
}

// ---- Polygon shapes (tessellation.cpp) ----

enum class PolygonForm { Convex, NonPlanar, Concave };

// Concave covers every polygon that is not convex: holes bridged in, self-crossing outlines.
// NonPlanar is a convex outline whose corners leave its plane.
PolygonForm polygonForm(const MeshCorner* corners, int count);

// Appends the triangles of the polygon (odd winding rule, each facing as the polygon does) to
// out, three corners each. False, with out as it was, when the tessellator gives up.
bool tessellatePolygon(const MeshCorner* corners, int count, std::vector<MeshCorner>& out);

// ---- SubPatch (subpatch.cpp) ----

// Subdivides the cage polygons of object level times (Catmull-Clark) and appends the quads,
// with smooth corner normals, to mesh. Texture coordinates and colours are carried along
// linearly within each cage polygon.
void subdivideCage(const SceneObject& object, const std::vector<const ScenePolygon*>& cage, int level,
                   LightWaveMesh& mesh);
