// Texture coordinates: one (u, v) pair per corner from the first colour texture layer of the
// polygon's surface, by planar, cylindrical, spherical or cubic projection.
#include <cmath>

#include "objreader/reader.h"

namespace {

// The constants of the design's mapping, slightly off 2*pi, pi and pi/2; kept so that the
// coordinates match the ones the objects were made with.
constexpr double kFullTurn = 6.2831854;
constexpr double kHalfTurn = 3.1415927;
constexpr double kQuarterTurn = 1.57079635;

// Planar mapping on axis (0 X, 1 Y, other Z) of the centred position.
void planarCoord(const float* p, const float* size, int axis, float* out)
{
    out[0] = axis == 0 ? p[2] / size[2] + 0.5f : p[0] / size[0] + 0.5f;
    out[1] = axis == 1 ? 0.5f - p[2] / size[2] : 0.5f - p[1] / size[1];
}

// Raises a negative v by whole units into [0, 1). Minus infinity (a zero size) has no
// fractional part and becomes 0.
float raiseNegative(float v)
{
    if (!(v < 0.0f))
        return v;
    if (!std::isfinite(v))
        return 0.0f;
    return v - std::floor(v);
}

void cylindricalCoord(const ModelTexture* texture, float a, float b, float d, float size, float* out)
{
    float u = float(1.0 - cylinderAngle(a, d) / kFullTurn);
    float v = raiseNegative(0.5f - b / size);
    if (texture->wrapWidthAmount != 1.0f)
        u = wrapUnit(u * texture->wrapWidthAmount);
    out[0] = u;
    out[1] = v;
}

void sphericalCoord(const ModelTexture* texture, float a, float b, float d, float* out)
{
    double longitude, latitude;
    sphereAngles(a, b, d, &longitude, &latitude);
    float u = float(1.0 - longitude / kFullTurn);
    float v = float(0.5 - latitude / kHalfTurn);
    if (texture->wrapWidthAmount != 1.0f)
        u = wrapUnit(u * texture->wrapWidthAmount);
    if (texture->wrapHeightAmount != 1.0f)
        v = wrapUnit(v * texture->wrapHeightAmount);
    out[0] = u;
    out[1] = v;
}

}  // namespace

// t in [0, 1] stays (1 stays 1); anything else keeps its fractional part.
float wrapUnit(float t)
{
    if (t >= 0.0f && t <= 1.0f)
        return t;
    return t - std::floor(t);
}

// The angle of (a, d) in [0, kFullTurn), measured as the design does: -atan2(a, d), raised
// once by a full turn when negative.
double cylinderAngle(float a, float d)
{
    double theta;
    if (a == 0.0f && d == 0.0f)
        theta = 0.0;
    else if (d == 0.0f)
        theta = a > 0.0f ? -kQuarterTurn : kQuarterTurn;
    else
        theta = -std::atan2(double(a), double(d));
    if (theta < 0.0)
        theta += kFullTurn;
    return theta;
}

void sphereAngles(float a, float b, float d, double* longitude, double* latitude)
{
    if (a == 0.0f && d == 0.0f) {
        *longitude = 0.0;
        *latitude = b == 0.0f ? 0.0 : (b > 0.0f ? kQuarterTurn : -kQuarterTurn);
        return;
    }
    *longitude = cylinderAngle(a, d);
    float r = float(std::sqrt(double(a) * a + double(d) * d));
    if (r == 0.0f)
        *latitude = b >= 0.0f ? kQuarterTurn : -kQuarterTurn;
    else
        *latitude = std::atan(double(b / r));
}

// The axis the normal points along most: ties go to X over Y, and Z wins any tie with Z.
int dominantAxis(float nx, float ny, float nz)
{
    float x = std::fabs(nx), y = std::fabs(ny), z = std::fabs(nz);
    if (x < y)
        return z < y ? 1 : 2;
    return z < x ? 0 : 2;
}

// pos is a working copy of the corner's position (the centre is subtracted in place).
// A cubic layer's axis is overwritten with the axis chosen for this polygon.
void computeCornerTexCoord(ModelTexture* texture, float* pos, float* out, const float* normal)
{
    for (int axis = 0; axis < 3; ++axis)
        pos[axis] -= texture->center[axis];
    const float* size = texture->size;
    int projection = texture->type == modelId("IMAP") ? texture->projection : 0;
    int axis = texture->axis;
    float x = pos[0], y = pos[1], z = pos[2];
    if (projection == 1 || projection == 2) {
        // (a, b, d) with b along the axis.
        float a = axis == 0 ? z : -x;
        float b = axis == 0 ? x : (axis == 1 ? y : z);
        float d = axis == 0 ? -y : (axis == 1 ? z : -y);
        float axisSize = size[axis == 0 ? 0 : (axis == 1 ? 1 : 2)];
        if (projection == 1)
            cylindricalCoord(texture, a, b, d, axisSize, out);
        else
            sphericalCoord(texture, a, b, d, out);
        return;
    }
    if (projection == 3) {
        axis = dominantAxis(normal[0], normal[1], normal[2]);
        texture->axis = uint16_t(axis);
    }
    planarCoord(pos, size, axis, out);
}

// The first colour texture layer of the polygon's surface, or null.
static ModelTexture* colourTexture(const ModelPolygon& polygon)
{
    return polygon.surface ? polygon.surface->colorTextures : nullptr;
}

// The (u, v) last computed at a point and the texture layer it was computed for. Except for
// cubic layers, whose axis follows each polygon's normal, the pair depends only on the point
// and the layer, so a point shared by several polygons is mapped once.
struct PointTexCoord {
    const ModelTexture* texture;
    float uv[2];
};

static void mapCorner(ModelTexture* texture, const ModelPoint& point, int pointIndex,
                      const float* normal, PointTexCoord* memo, float* out)
{
    bool cubic = texture->type == modelId("IMAP") && texture->projection == 3;
    PointTexCoord* known = memo && !cubic ? &memo[pointIndex] : nullptr;
    if (known && known->texture == texture) {
        out[0] = known->uv[0];
        out[1] = known->uv[1];
        return;
    }
    float pos[3] = {point.pos[0], point.pos[1], point.pos[2]};
    computeCornerTexCoord(texture, pos, out, normal);
    if (known)
        *known = {texture, {out[0], out[1]}};
}

// Gives every polygon whose surface has a colour texture layer its coordinates, as runs of
// one block. Returns 0, or -1 when the block cannot be allocated (no polygon gets any).
int computeLayerTexCoords(ModelPolygonList* polygons, const ModelLayer* layer)
{
    size_t total = 0;
    for (int i = 0; i < polygons->count; ++i) {
        if (colourTexture(polygons->items[i]))
            total += size_t(polygons->items[i].cornerCount) * 2;
    }
    if (total == 0)
        return 0;
    float* next = allocBlock<float>(total);
    if (!next)
        return -1;
    polygons->texCoordBlock = next;
    // Only a shortcut: without memory for it every corner is computed.
    PointTexCoord* memo = allocBlock<PointTexCoord>(size_t(layer->points.count));
    for (int i = 0; i < polygons->count; ++i) {
        ModelPolygon& polygon = polygons->items[i];
        ModelTexture* texture = colourTexture(polygon);
        if (!texture || polygon.cornerCount == 0)
            continue;
        polygon.texCoords = next;
        next += 2 * polygon.cornerCount;
        for (int j = 0; j < polygon.cornerCount; ++j) {
            int point = polygon.corners[j].point;
            mapCorner(texture, layer->points.items[point], point, polygon.normal, memo,
                      &polygon.texCoords[2 * j]);
        }
    }
    free(memo);
    return 0;
}
