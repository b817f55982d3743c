// Vertex colours of the LightWave surface model: a surface's VCOL names an RGB or RGBA vertex
// map whose colour multiplies the surface's diffuse colour per corner, blended by the
// intensity; RGBA alpha makes the corner transparent. And the SubPatch mark of PTCH polygons.
#include "engine/internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool isColourMap(const ModelVertexMap* map, const ModelSurface& surface)
{
    if (!map || !map->name || !map->values || std::strcmp(map->name, surface.vertexColorMap) != 0)
        return false;
    if (map->type == modelId("RGB "))
        return map->dim >= 3;
    return map->type == modelId("RGBA") && map->dim >= 4;
}

// The entry of the surface's colour map among refs, as RGBA; false when none is.
bool colourIn(const ModelVertexMapRef* refs, int count, const ModelSurface& surface, float* rgba)
{
    for (int r = 0; r < count; ++r) {
        const ModelVertexMap* map = refs[r].map;
        if (!isColourMap(map, surface) || refs[r].index < 0 || refs[r].index >= map->count)
            continue;
        const float* value = map->values[refs[r].index];
        for (int c = 0; c < 4; ++c)
            rgba[c] = c < map->dim ? value[c] : 1.0f;
        if (map->type == modelId("RGB "))
            rgba[3] = 1.0f;
        return true;
    }
    return false;
}

bool usesVertexColours(const ModelSurface* surface)
{
    return surface && surface->vertexColorMap &&
           (surface->vertexColorType == modelId("RGB ") || surface->vertexColorType == modelId("RGBA"));
}

// Per corner: the corner's own (VMAD) value before its point's (VMAP) one; a corner in
// neither map keeps the surface's colour. False when no corner is in the map.
bool cornerColours(const ModelPolygon& polygon, const ModelLayer& layer, float (*out)[4])
{
    const ModelSurface& surface = *polygon.surface;
    float intensity = clampToUnit(surface.vertexColorIntensity);
    bool any = false;
    for (int j = 0; j < polygon.cornerCount; ++j) {
        const ModelCorner& corner = polygon.corners[j];
        const ModelPoint& point = layer.points.items[corner.point];
        float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (colourIn(corner.vmadRefs, corner.vmadCount, surface, rgba) ||
            colourIn(point.vmapRefs, point.vmapCount, surface, rgba))
            any = true;
        for (int c = 0; c < 4; ++c)
            out[j][c] = 1.0f - intensity + intensity * clampToUnit(rgba[c]);
    }
    return any;
}

}  // namespace

void importLightWaveCorners(ScenePolygon& record, const ModelPolygon& polygon, const ModelLayer& layer)
{
    record.subPatch = polygon.type == modelId("PTCH");
    if (!usesVertexColours(polygon.surface) || record.vertexCount != polygon.cornerCount || !layer.points.items)
        return;
    auto* colours = static_cast<float(*)[4]>(std::calloc(record.vertexCount, sizeof(float[4])));
    if (!colours)
        return;
    if (cornerColours(polygon, layer, colours)) {
        record.vertexColors = colours;
        return;
    }
    std::free(colours);
}

float clampToUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;  // also NaN
    return v < 1.0f ? v : 1.0f;
}
