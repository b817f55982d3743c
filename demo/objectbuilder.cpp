// Polygon, clip and surface helpers shared by the city and the telephone.
#include "objectbuilder.h"

#include <algorithm>

namespace demo {

namespace {

// Builds the geometry and surfaces of an object so that its faces look the right way. Wall and top
// helpers reduce a box to panels, panels become four-corner polygons, and these end in
// addFacingPolygonOnPoints, which settles the winding. Clips and surfaces are appended to the
// object, and the returned numbers are what later calls use to refer to them.
Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void addFacingPolygonOnPoints(lwo::Layer& layer, std::vector<uint32_t> corners, Vec3 outward,
                              uint32_t tag)
{
    // The object reader takes the face normal from the first, second and last corners.
    const std::vector<Vec3>& p = layer.points;
    // Needs at least three corners, with the first, second and last not on one line. For (0,0,0),
    // (1,0,0), (1,1,0), (0,1,0) the normal is (0,0,1); an outward of (0,0,-1) makes the dot
    // product -1 and the order is reversed.
    Vec3 normal = cross(p[corners[1]] - p[corners[0]], p[corners.back()] - p[corners[0]]);
    if (dot(normal, outward) < 0)
        std::reverse(corners.begin(), corners.end());
    lwo::addPolygon(layer, corners, tag);
}

void addFacingPolygon(lwo::Layer& layer, std::vector<Vec3> corners, Vec3 outward, uint32_t tag)
{
    std::vector<uint32_t> indexes;
    for (Vec3 p : corners)
        indexes.push_back(lwo::addPoint(layer, p));
    addFacingPolygonOnPoints(layer, indexes, outward, tag);
}

void addPanel(lwo::Layer& layer, Vec3 corner, Vec3 a, Vec3 b, Vec3 outward, uint32_t tag)
{
    // The corners must run around the rim, with the far one third; swapping the last two would
    // cross the edges. Either direction will do, as the winding is settled later.
    addFacingPolygon(layer, {corner, corner + a, corner + a + b, corner + b}, outward, tag);
}

void addBlockWall(lwo::Layer& layer, Vec3 min, Vec3 max, int axis, int facing, float bottom, uint32_t tag)
{
    Vec3 corner = min;
    // The wall starts at `bottom` instead of min.y: with bottom 3 and max.y 10 it is 7 high.
    corner.y = bottom;
    Vec3 dx{max.x - min.x, 0, 0}, dy{0, max.y - bottom, 0}, dz{0, 0, max.z - min.z};
    // Facing -1 uses the side at min, +1 the side moved across the box. The same number serves as
    // the outward direction.
    if (axis == 0)
        addPanel(layer, facing < 0 ? corner : corner + dx, dy, dz, {float(facing), 0, 0}, tag);
    else
        addPanel(layer, facing < 0 ? corner : corner + dz, dx, dy, {0, 0, float(facing)}, tag);
}

void addBlockTop(lwo::Layer& layer, Vec3 min, Vec3 max, uint32_t tag)
{
    Vec3 dx{max.x - min.x, 0, 0}, dy{0, max.y - min.y, 0}, dz{0, 0, max.z - min.z};
    addPanel(layer, min + dy, dx, dz, {0, 1, 0}, tag);
}

uint32_t addImageClip(lwo::Object& object, ShowFiles& files, const std::string& path,
                      const Image& image)
{
    // Clips are numbered from 1, so the index is taken before the push: the first clip of an
    // object gets 1.
    uint32_t index = uint32_t(object.clips.size()) + 1;
    object.clips.push_back(lwo::stillClip(int32_t(index), path));
    addBmpFile(files, path, image);
    return index;
}

uint32_t addMappedSurface(lwo::Object& object, const std::string& name, uint32_t clip,
                          uint16_t projection, uint16_t axis, Vec3 center, Vec3 size,
                          float smoothingRadians)
{
    lwo::Surface surface =
        lwo::imageMappedSurface(name, {0.8f, 0.8f, 0.8f}, clip, projection, axis, center, size);
    // At zero, the default, the surface gets no smoothing sub-chunk from here.
    if (smoothingRadians > 0)
        surface.subChunks.push_back(lwo::smoothingSub(smoothingRadians));
    object.surfaces.push_back(surface);
    return lwo::tagIndex(object, name);
}

int polygonCount(const lwo::Object& object)
{
    int count = 0;
    for (const lwo::Layer& layer : object.layers)
        count += int(layer.polygons.size());
    return count;
}

}  // namespace demo
