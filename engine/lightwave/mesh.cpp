// An object entry's polygons as the LightWave surface model draws them: convex polygons as
// they are, concave and holed ones tessellated, non-planar ones split into triangles, and
// the SubPatch cage subdivided.
#include "engine/lightwave/mesh.h"

namespace {

// The import keeps references inside the entry's points; a polygon of an entry built by hand
// that breaks this is left out whole, since a missing corner would shift every later
// triangle of a shared begin/end. Lines and points are not drawn.
bool drawable(const SceneObject& object, const ScenePolygon& polygon)
{
    if (polygon.vertexCount < 3 || !polygon.vertexRefs || !polygon.vertexNormals)
        return false;
    for (int j = 0; j < polygon.vertexCount; ++j) {
        if (polygon.vertexRefs[j] < 0 || polygon.vertexRefs[j] >= object.pointCount)
            return false;
    }
    return true;
}

MeshCorner cornerOf(const SceneObject& object, const ScenePolygon& polygon, int j)
{
    MeshCorner corner = {};
    for (int c = 0; c < 3; ++c) {
        corner.position[c] = object.points[polygon.vertexRefs[j]][c];
        corner.normal[c] = polygon.vertexNormals[j][c];
    }
    if (polygon.vertexUVs) {
        corner.uv[0] = polygon.vertexUVs[j][0];
        corner.uv[1] = polygon.vertexUVs[j][1];
    }
    for (int c = 0; c < 4; ++c)
        corner.color[c] = polygon.vertexColors ? polygon.vertexColors[j][c] : 1.0f;
    return corner;
}

void appendPolygon(LightWaveMesh& mesh, const ScenePolygon& source, int index, const MeshCorner* corners, int count,
                   MeshShape shape)
{
    MeshPolygon polygon = {static_cast<int>(mesh.corners.size()), count, source.surface,
                           source.vertexColors != nullptr, shape, index};
    mesh.corners.insert(mesh.corners.end(), corners, corners + count);
    mesh.polygons.push_back(polygon);
}

void appendTriangles(LightWaveMesh& mesh, const ScenePolygon& source, int index,
                     const std::vector<MeshCorner>& triangles)
{
    for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
        appendPolygon(mesh, source, index, &triangles[t], 3, MeshShape::Tessellated);
}

// A non-planar convex polygon as a fan from its first corner: for a quad, the triangles
// 0 1 2 and 0 2 3.
void appendFan(LightWaveMesh& mesh, const ScenePolygon& source, int index, const std::vector<MeshCorner>& corners)
{
    for (size_t j = 1; j + 1 < corners.size(); ++j) {
        const MeshCorner triangle[3] = {corners[0], corners[j], corners[j + 1]};
        appendPolygon(mesh, source, index, triangle, 3, MeshShape::Split);
    }
}

void appendShaped(LightWaveMesh& mesh, const ScenePolygon& source, int index, const std::vector<MeshCorner>& corners,
                  std::vector<MeshCorner>& scratch)
{
    int count = static_cast<int>(corners.size());
    switch (polygonForm(corners.data(), count)) {
    case PolygonForm::Convex:
        appendPolygon(mesh, source, index, corners.data(), count, MeshShape::Kept);
        return;
    case PolygonForm::NonPlanar:
        appendFan(mesh, source, index, corners);
        return;
    case PolygonForm::Concave:
        scratch.clear();
        if (tessellatePolygon(corners.data(), count, scratch))
            appendTriangles(mesh, source, index, scratch);
        else
            appendPolygon(mesh, source, index, corners.data(), count, MeshShape::Kept);
        return;
    }
}

}  // namespace

void buildLightWaveMesh(const SceneObject& object, int level, LightWaveMesh& mesh)
{
    mesh.corners.clear();
    mesh.polygons.clear();
    if (!object.hasGeometry || !object.polygons)
        return;
    std::vector<const ScenePolygon*> cage;
    std::vector<MeshCorner> corners, scratch;
    for (int p = 0; p < object.polygonCount; ++p) {
        const ScenePolygon& polygon = object.polygons[p];
        if (!drawable(object, polygon))
            continue;
        if (polygon.subPatch) {
            cage.push_back(&polygon);
            continue;
        }
        corners.clear();
        for (int j = 0; j < polygon.vertexCount; ++j)
            corners.push_back(cornerOf(object, polygon, j));
        appendShaped(mesh, polygon, p, corners, scratch);
    }
    subdivideCage(object, cage, level, mesh);
}
