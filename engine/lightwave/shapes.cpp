// What the LightWave surface model makes of a loaded layer's polygons (tessellated, split,
// subdivided), counted through the show's own import of the layer and the model's own mesh
// building, without a Scene or GL.
#include "engine/lightwave/mesh.h"

#include <cstdlib>
#include <set>
#include <utility>

LightWaveShapeCounts lightwaveShapeCounts(const ModelLayer& layer, int subPatchLevel)
{
    SceneObject* entry = static_cast<SceneObject*>(std::calloc(1, sizeof(SceneObject)));
    if (!entry)
        return {};
    entry->hasGeometry = true;
    importLayer({nullptr, nullptr, importLightWaveCorners}, *entry, layer);
    LightWaveMesh mesh;
    buildLightWaveMesh(*entry, subPatchLevel, mesh);
    LightWaveShapeCounts counts{};
    std::set<std::pair<MeshShape, int>> sources;
    for (const MeshPolygon& polygon : mesh.polygons) {
        bool fresh = sources.insert({polygon.shape, polygon.source}).second;
        if (polygon.shape == MeshShape::Tessellated) {
            counts.tessellatedPolygons += fresh;
            ++counts.tessellatedTriangles;
        } else if (polygon.shape == MeshShape::Split) {
            counts.splitPolygons += fresh;
            ++counts.splitTriangles;
        } else if (polygon.shape == MeshShape::Subdivided) {
            ++counts.subdividedPolygons;
        }
    }
    for (int p = 0; p < entry->polygonCount; ++p)
        counts.cagePolygons += entry->polygons[p].subPatch && entry->polygons[p].vertexCount >= 3;
    freeSceneObject(entry);
    return counts;
}
