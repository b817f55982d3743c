// What the LightWave surface model makes of a loaded layer's polygons (tessellated, split,
// subdivided), counted through the model's own mesh building without a Scene or GL.
#include "engine/lightwavemesh.h"

#include <set>
#include <utility>

namespace {

// An object entry over the layer's points and polygons (corners, normals, SubPatch marks),
// in vectors this holder owns.
struct LayerEntry {
    std::vector<float> points;
    std::vector<int> refs;
    std::vector<float> normals;
    std::vector<ScenePolygon> polygons;
    // Its pointers lead into the vectors above, so a copied LayerEntry would still refer to the
    // original's storage.
    SceneObject object{};
};

void fillEntry(const ModelLayer& layer, LayerEntry& entry)
{
    int pointCount = layer.points.items ? layer.points.count : 0;
    for (int i = 0; i < pointCount; ++i)
        entry.points.insert(entry.points.end(), layer.points.items[i].pos, layer.points.items[i].pos + 3);
    int polygonCount = layer.polygons.items ? layer.polygons.count : 0;
    size_t corners = 0;
    for (int p = 0; p < polygonCount; ++p)
        corners += layer.polygons.items[p].corners ? static_cast<size_t>(layer.polygons.items[p].cornerCount) : 0;
    // Reserved whole, so the polygons' pointers into them stay put.
    entry.refs.reserve(corners);
    entry.normals.reserve(3 * corners);
    // One record per layer polygon, also for those skipped below, so that record p always belongs
    // to layer polygon p.
    entry.polygons.assign(polygonCount, ScenePolygon{});
    for (int p = 0; p < polygonCount; ++p) {
        const ModelPolygon& polygon = layer.polygons.items[p];
        if (!polygon.corners || polygon.cornerCount <= 0)
            continue;
        ScenePolygon& record = entry.polygons[p];
        // Taken before the corners are appended, so it marks where the first one will land: after
        // a single triangle, the next polygon's references begin at index 3 and its normals at
        // float 9.
        record.vertexRefs = entry.refs.data() + entry.refs.size();
        record.vertexNormals = reinterpret_cast<float(*)[3]>(entry.normals.data() + entry.normals.size());
        record.vertexCount = polygon.cornerCount;
        record.subPatch = polygon.type == modelId("PTCH");
        for (int j = 0; j < polygon.cornerCount; ++j) {
            entry.refs.push_back(polygon.corners[j].point);
            entry.normals.insert(entry.normals.end(), polygon.corners[j].normal, polygon.corners[j].normal + 3);
        }
    }
    entry.object.hasGeometry = true;
    // Set only now that points is full: that vector grows without a reserve, and a pointer taken
    // earlier could be left dangling by a reallocation.
    entry.object.points = reinterpret_cast<float(*)[3]>(entry.points.data());
    entry.object.pointCount = pointCount;
    entry.object.polygons = entry.polygons.data();
    entry.object.polygonCount = polygonCount;
}

}  // namespace

LightWaveShapeCounts lightwaveShapeCounts(const ModelLayer& layer, int subPatchLevel)
{
    LayerEntry entry;
    fillEntry(layer, entry);
    LightWaveMesh mesh;
    buildLightWaveMesh(entry.object, subPatchLevel, mesh);
    LightWaveShapeCounts counts{};
    std::set<std::pair<MeshShape, int>> sources;
    for (const MeshPolygon& polygon : mesh.polygons) {
        // True only for the first piece with this shape and source, and added below as 0 or 1: a
        // polygon tessellated into three triangles counts once as a polygon and three times as a
        // triangle.
        bool fresh = sources.insert({polygon.shape, polygon.source}).second;
        if (polygon.shape == MeshShape::Tessellated) {
            counts.tessellatedPolygons += fresh;
            ++counts.tessellatedTriangles;
        } else if (polygon.shape == MeshShape::Split) {
            counts.splitPolygons += fresh;
            ++counts.splitTriangles;
        } else if (polygon.shape == MeshShape::Subdivided) {
            // Counted per piece, whatever its source, unlike the polygon counts above.
            ++counts.subdividedPolygons;
        }
    }
    // Taken from the entry's records rather than the mesh, so a cage polygon counts once however
    // many pieces came of it; those with fewer than three corners are left out.
    for (const ScenePolygon& polygon : entry.polygons)
        counts.cagePolygons += polygon.subPatch && polygon.vertexCount >= 3;
    return counts;
}
