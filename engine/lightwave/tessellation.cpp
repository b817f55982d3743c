// Polygon shapes of the LightWave surface model: convex, non-planar or concave, and the
// tessellation of concave and holed polygons into triangles with GLU's tessellator.
#include "engine/lightwave/mesh.h"
#include "engine/gl.h"

#include <cmath>
#include <deque>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A corner's distance from the plane may be this share of the polygon's size before it
// counts as non-planar (float rounding of points on one plane stays far below it).
constexpr double kPlanarTolerance = 1e-4;

struct Vec {
    double x, y, z;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec at(const MeshCorner& corner)
{
    return {corner.position[0], corner.position[1], corner.position[2]};
}

// Newell's normal, summed in double.
Vec polygonNormal(const MeshCorner* corners, int count)
{
    const auto n = newellNormal<double>(count, [corners](int i) { return corners[i].position; });
    return {n[0], n[1], n[2]};
}

bool planar(const MeshCorner* corners, int count, Vec unit)
{
    Vec origin = at(corners[0]);
    double size = 0.0, offPlane = 0.0;
    for (int i = 1; i < count; ++i) {
        Vec d = at(corners[i]) - origin;
        size = std::fmax(size, std::sqrt(dot(d, d)));
        offPlane = std::fmax(offPlane, std::fabs(dot(d, unit)));
    }
    return offPlane <= kPlanarTolerance * size;
}

// Convex: every turn of the outline laid onto its plane goes the same way (straight on
// allowed) and the turns add up to one full turn, which a star or a doubled outline does not.
bool convex(const MeshCorner* corners, int count, Vec unit)
{
    double turning = 0.0;
    Vec previous{0, 0, 0};
    bool havePrevious = false;
    for (int i = 0; i <= count; ++i) {
        Vec edge = at(corners[(i + 1) % count]) - at(corners[i % count]);
        double across = dot(edge, unit);
        edge = {edge.x - across * unit.x, edge.y - across * unit.y, edge.z - across * unit.z};
        if (dot(edge, edge) == 0.0)
            continue;  // a repeated corner does not turn
        if (havePrevious) {
            double sine = dot(cross(previous, edge), unit);
            double angle = std::atan2(sine, dot(previous, edge));
            if (angle < -1e-6)
                return false;
            turning += angle;
        }
        previous = edge;
        havePrevious = true;
    }
    return std::fabs(turning - kTwoPi) < 1e-3;
}

// The corners GLU hands back: the polygon's own, or blends it asked for where edges cross
// or corners coincide (a deque keeps their addresses).
struct TessellationRun {
    std::vector<MeshCorner>* out;
    std::deque<MeshCorner> blends;
    bool failed = false;
};

void blendCorner(const MeshCorner* const* from, const GLfloat* weights, MeshCorner& corner)
{
    corner = MeshCorner{};
    for (int k = 0; k < 4; ++k) {
        if (!from[k])
            continue;
        float w = weights[k];
        for (int c = 0; c < 3; ++c) {
            corner.position[c] += w * from[k]->position[c];
            corner.normal[c] += w * from[k]->normal[c];
        }
        for (int c = 0; c < 2; ++c)
            corner.uv[c] += w * from[k]->uv[c];
        for (int c = 0; c < 4; ++c)
            corner.color[c] += w * from[k]->color[c];
    }
    float length = std::sqrt(corner.normal[0] * corner.normal[0] + corner.normal[1] * corner.normal[1] +
                             corner.normal[2] * corner.normal[2]);
    if (length > 0.0f) {
        for (float& c : corner.normal)
            c /= length;
    }
}

void GLAPIENTRY onCombine(GLdouble coords[3], void* data[4], GLfloat weights[4], void** result, void* runData)
{
    auto* run = static_cast<TessellationRun*>(runData);
    run->blends.emplace_back();
    MeshCorner& corner = run->blends.back();
    const MeshCorner* from[4] = {static_cast<const MeshCorner*>(data[0]), static_cast<const MeshCorner*>(data[1]),
                                 static_cast<const MeshCorner*>(data[2]), static_cast<const MeshCorner*>(data[3])};
    blendCorner(from, weights, corner);
    for (int c = 0; c < 3; ++c)
        corner.position[c] = static_cast<float>(coords[c]);
    *result = &corner;
}

void GLAPIENTRY onVertex(void* vertex, void* runData)
{
    auto* run = static_cast<TessellationRun*>(runData);
    run->out->push_back(*static_cast<const MeshCorner*>(vertex));
}

// With an edge-flag callback GLU gives independent triangles only.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY onBegin(GLenum, void*) {}
void GLAPIENTRY onEnd(void*) {}

void GLAPIENTRY onError(GLenum, void* runData)
{
    static_cast<TessellationRun*>(runData)->failed = true;
}

using Callback = void(GLAPIENTRY*)();

GLUtesselator* newTessellator()
{
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return nullptr;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(onEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    return tess;
}

// GLU orients its triangles by its own rule; each is turned to face as the polygon does.
void orient(MeshCorner* triangle, Vec normal)
{
    if (dot(polygonNormal(triangle, 3), normal) < 0.0)
        std::swap(triangle[1], triangle[2]);
}

}  // namespace

PolygonForm polygonForm(const MeshCorner* corners, int count)
{
    if (count <= 3)
        return PolygonForm::Convex;
    Vec n = polygonNormal(corners, count);
    double length = std::sqrt(dot(n, n));
    if (!(length > 0.0) || !std::isfinite(length))
        return PolygonForm::Convex;  // no area, or corners out of range: drawn as it is
    Vec unit{n.x / length, n.y / length, n.z / length};
    if (!convex(corners, count, unit))
        return PolygonForm::Concave;
    return planar(corners, count, unit) ? PolygonForm::Convex : PolygonForm::NonPlanar;
}

bool tessellatePolygon(const MeshCorner* corners, int count, std::vector<MeshCorner>& out)
{
    static GLUtesselator* tess = newTessellator();
    if (!tess)
        return false;
    Vec normal = polygonNormal(corners, count);
    std::vector<GLdouble> coords(3 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            coords[3 * i + c] = corners[i].position[c];
    }
    size_t before = out.size();
    TessellationRun run;
    run.out = &out;
    gluTessNormal(tess, normal.x, normal.y, normal.z);
    gluTessBeginPolygon(tess, &run);
    gluTessBeginContour(tess);
    for (int i = 0; i < count; ++i)
        gluTessVertex(tess, &coords[3 * i], const_cast<MeshCorner*>(&corners[i]));
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    if (run.failed || (out.size() - before) % 3 != 0) {
        out.resize(before);
        return false;
    }
    for (size_t t = before; t < out.size(); t += 3)
        orient(&out[t], normal);
    return true;
}
