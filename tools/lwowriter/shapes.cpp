// Conveniences for building objects: tags, points, quads, boxes, planar UVs, stock surfaces.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Returns the index of an equal name if there is one, so repeated calls add no duplicates. New
// names go to the end, which keeps the indices already stored in polygons valid.
uint32_t tagIndex(Object& object, const std::string& name)
{
    for (size_t i = 0; i < object.tags.size(); ++i)
        if (object.tags[i] == name) return uint32_t(i);
    object.tags.push_back(name);
    return uint32_t(object.tags.size() - 1);
}

uint32_t addPoint(Layer& layer, Vec3 p)
{
    layer.points.push_back(p);
    return uint32_t(layer.points.size() - 1);
}

uint32_t addPolygon(Layer& layer, std::vector<uint32_t> points, uint32_t surfaceTag)
{
    Polygon polygon;
    polygon.points = std::move(points);
    polygon.surface = surfaceTag;
    layer.polygons.push_back(std::move(polygon));
    return uint32_t(layer.polygons.size() - 1);
}

// Adds four new points even where a neighbour has the same corners, and returns the polygon's
// index, not the first point's. The corner order decides which way the quad faces.
uint32_t addQuad(Layer& layer, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, uint32_t surfaceTag)
{
    uint32_t first = addPoint(layer, p0);
    addPoint(layer, p1);
    addPoint(layer, p2);
    addPoint(layer, p3);
    return addPolygon(layer, {first, first + 1, first + 2, first + 3}, surfaceTag);
}

// The six faces share eight points. The result is the index of the first face, and the others
// follow it in the order +z, -z, +x, -x, +y, -y.
uint32_t addBox(Layer& layer, Vec3 min, Vec3 max, uint32_t surfaceTag)
{
    // Corner i has x from bit 0, y from bit 1, z from bit 2 (0 the minimum, 1 the maximum).
    uint32_t base = uint32_t(layer.points.size());
    // For example, i = 5 is binary 101: maximum x, minimum y, maximum z.
    for (uint32_t i = 0; i < 8; ++i)
        addPoint(layer, {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
    // Each quad is ordered so that (p1 - p0) x (p3 - p0) points out of the box.
    static const uint32_t faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5},
                                         {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    uint32_t first = uint32_t(layer.polygons.size());
    for (const auto& f : faces)
        addPolygon(layer, {base + f[0], base + f[1], base + f[2], base + f[3]}, surfaceTag);
    return first;
}

// Projects along axis (0 for x, 1 for y, 2 for z) and maps the points the layer has now; points
// added later are not in the map. The two sizes across the axis are divisors and must not be zero.
void addPlanarUVs(Layer& layer, const std::string& name, int axis, Vec3 center, Vec3 size)
{
    VertexMap map;
    map.name = name;
    map.points.reserve(layer.points.size());
    map.values.reserve(layer.points.size() * 2);
    for (size_t i = 0; i < layer.points.size(); ++i) {
        Vec3 p = layer.points[i];
        float x = p.x - center.x, y = p.y - center.y, z = p.z - center.z;
        map.points.push_back(uint32_t(i));
        // The centre lands on (0.5, 0.5), and v falls as y rises. With centre (0, 1, 0), size 2
        // and axis 2, the point (1, 2, -1) gets u = 1 / 2 + 0.5 = 1 and v = 0.5 - 1 / 2 = 0.
        map.values.push_back(axis == 0 ? z / size.z + 0.5f : x / size.x + 0.5f);
        map.values.push_back(axis == 1 ? 0.5f - z / size.z : 0.5f - y / size.y);
    }
    layer.vmaps.push_back(std::move(map));
}

Surface plainSurface(const std::string& name, Vec3 rgb)
{
    return Surface{name, "", {colorSub(rgb), floatEnvSub(makeId("DIFF"), 1.0f)}};
}

// The image block comes after the plain colour and diffuse value. The clip number is not checked
// here; the object needs a clip with that index.
Surface imageMappedSurface(const std::string& name, Vec3 rgb, uint32_t clip,
                           uint16_t projection, uint16_t axis, Vec3 center, Vec3 size)
{
    Surface surface = plainSurface(name, rgb);
    ImageMap map;
    map.clip = clip;
    map.projection = projection;
    map.axis = axis;
    map.mapping.center = center;
    map.mapping.size = size;
    surface.subChunks.push_back(blockSub(imageMapBlock(map)));
    return surface;
}

}  // namespace lwo
