// Texture coordinates of the LightWave surface mode: per corner from the surface's image
// map, as LightWave itself places it (UV maps, the image map's own axis, wrap counts, no
// folding into [0, 1] so that GL's repeat does the wrapping).
#include <cmath>
#include <cstring>

#include "objreader/reader.h"

namespace {

constexpr double kFullTurn = 6.2831854;
constexpr double kHalfTurn = 3.1415927;

constexpr int kUvProjection = 5;

// A wrap count that the file leaves out (0) or gives as nonsense counts as once around.
float wrapCount(float amount)
{
    return std::isfinite(amount) && amount > 0.0f ? amount : 1.0f;
}

int axisOf(int axis)
{
    return axis == 0 ? 0 : (axis == 1 ? 1 : 2);
}

// The design's planar mapping on axis, of a centred position.
void planar(const float* p, const float* size, int axis, float* out)
{
    out[0] = axis == 0 ? p[2] / size[2] + 0.5f : p[0] / size[0] + 0.5f;
    out[1] = axis == 1 ? 0.5f - p[2] / size[2] : 0.5f - p[1] / size[1];
}

bool isUvMap(const ModelVertexMap* map, const char* name)
{
    return map && map->type == modelId("TXUV") && map->dim >= 2 && map->values && map->name &&
           std::strcmp(map->name, name) == 0;
}

// The UV of one corner in the map called name: the corner's own (VMAD) value first, then
// its point's (VMAP). False when the map holds neither.
bool cornerUv(const ModelCorner& corner, const ModelPoint& point, const char* name, float* out)
{
    for (int r = 0; r < corner.vmadCount; ++r) {
        const ModelVertexMapRef& ref = corner.vmadRefs[r];
        if (isUvMap(ref.map, name) && ref.index >= 0 && ref.index < ref.map->count) {
            out[0] = ref.map->values[ref.index][0];
            out[1] = ref.map->values[ref.index][1];
            return true;
        }
    }
    for (int r = 0; r < point.vmapCount; ++r) {
        const ModelVertexMapRef& ref = point.vmapRefs[r];
        if (isUvMap(ref.map, name) && ref.index >= 0 && ref.index < ref.map->count) {
            out[0] = ref.map->values[ref.index][0];
            out[1] = ref.map->values[ref.index][1];
            return true;
        }
    }
    return false;
}

// UV projection; false when a corner has no value in the named map. v counts up in a UV map,
// while texture rows count down from the image's top.
bool uvPolygon(const ModelPolygon& polygon, const ModelLayer& layer, const ModelTexture& texture, float* out)
{
    if (!texture.vmapName)
        return false;
    for (int j = 0; j < polygon.cornerCount; ++j) {
        float uv[2];
        if (!cornerUv(polygon.corners[j], layer.points.items[polygon.corners[j].point], texture.vmapName, uv))
            return false;
        out[2 * j] = uv[0];
        out[2 * j + 1] = 1.0f - uv[1];
    }
    return true;
}

// Cylindrical (1) or spherical (2) coordinates of a centred position on axis, before wrapping.
void roundCoord(int projection, int axis, const float* p, const float* size, float* out)
{
    // (a, b, d) with b along the axis, as in the design's mapping.
    float a = axis == 0 ? p[2] : -p[0];
    float b = p[axis];
    float d = axis == 1 ? p[2] : -p[1];
    if (projection == 1) {
        out[0] = float(1.0 - cylinderAngle(a, d) / kFullTurn);
        out[1] = 0.5f - b / size[axis];
        return;
    }
    double longitude, latitude;
    sphereAngles(a, b, d, &longitude, &latitude);
    out[0] = float(1.0 - longitude / kFullTurn);
    out[1] = float(0.5 - latitude / kHalfTurn);
}

// A polygon across the seam of a round projection (u jumping from near 1 to near 0) would
// stretch the whole image across it: its small u values are moved past 1 instead.
void mendSeam(int cornerCount, float* out)
{
    float low = 1.0f, high = 0.0f;
    for (int j = 0; j < cornerCount; ++j) {
        low = std::fmin(low, out[2 * j]);
        high = std::fmax(high, out[2 * j]);
    }
    if (high - low <= 0.5f)
        return;
    for (int j = 0; j < cornerCount; ++j) {
        if (out[2 * j] < 0.5f)
            out[2 * j] += 1.0f;
    }
}

void projectedPolygon(const ModelPolygon& polygon, const ModelLayer& layer, const ModelTexture& texture,
                      int projection, int axis, float* out)
{
    bool round = projection == 1 || projection == 2;
    for (int j = 0; j < polygon.cornerCount; ++j) {
        const float* point = layer.points.items[polygon.corners[j].point].pos;
        float p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = point[c] - texture.center[c];
        if (round)
            roundCoord(projection, axis, p, texture.size, out + 2 * j);
        else
            planar(p, texture.size, axis, out + 2 * j);
    }
    if (!round)
        return;
    mendSeam(polygon.cornerCount, out);
    float width = wrapCount(texture.wrapWidthAmount);
    float height = projection == 2 ? wrapCount(texture.wrapHeightAmount) : 1.0f;
    for (int j = 0; j < polygon.cornerCount; ++j) {
        out[2 * j] *= width;
        out[2 * j + 1] *= height;
    }
}

// A zero size gives infinities or NaN; GL gets 0 instead.
void keepFinite(int cornerCount, float* out)
{
    for (int i = 0; i < 2 * cornerCount; ++i) {
        if (!std::isfinite(out[i]))
            out[i] = 0.0f;
    }
}

void polygonTexCoords(const ModelPolygon& polygon, const ModelLayer& layer, const ModelTexture& texture, float* out)
{
    int projection = texture.projection;
    if (projection == kUvProjection) {
        // Without the UV map, the design's mapping: planar on the block header's axis.
        if (!uvPolygon(polygon, layer, texture, out))
            projectedPolygon(polygon, layer, texture, 0, axisOf(texture.axis), out);
    } else {
        int axis = projection == 3 ? dominantAxis(polygon.normal[0], polygon.normal[1], polygon.normal[2])
                                   : axisOf(texture.imageAxis);
        projectedPolygon(polygon, layer, texture, projection, axis, out);
    }
    keepFinite(polygon.cornerCount, out);
}

const ModelTexture* imageOf(const ModelPolygon& polygon)
{
    return polygon.surface ? surfaceImageMap(polygon.surface) : nullptr;
}

}  // namespace

const ModelTexture* surfaceImageMap(const ModelSurface* surface)
{
    if (!surface)
        return nullptr;
    for (const ModelTexture* t = surface->colorTextures; t; t = t->next) {
        if (t->type == modelId("IMAP") && t->enabled)
            return t;
    }
    return nullptr;
}

// Gives every polygon whose surface has an image map its coordinates, as runs of one block.
// Returns 0, or -1 when the block cannot be allocated (no polygon gets any).
int computeLightWaveTexCoords(ModelPolygonList* polygons, const ModelLayer* layer)
{
    size_t total = 0;
    for (int i = 0; i < polygons->count; ++i) {
        if (imageOf(polygons->items[i]))
            total += size_t(polygons->items[i].cornerCount) * 2;
    }
    if (total == 0)
        return 0;
    float* next = allocBlock<float>(total);
    if (!next)
        return -1;
    polygons->texCoordBlock = next;
    for (int i = 0; i < polygons->count; ++i) {
        ModelPolygon& polygon = polygons->items[i];
        const ModelTexture* texture = imageOf(polygon);
        if (!texture || polygon.cornerCount == 0)
            continue;
        polygon.texCoords = next;
        next += 2 * polygon.cornerCount;
        polygonTexCoords(polygon, *layer, *texture, polygon.texCoords);
    }
    return 0;
}
