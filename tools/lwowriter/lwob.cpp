// The older LWOB form: SRFS, PNTS, POLS with detail polygons, and flat SURF chunks.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Encodes the LWOB form, where indexes and counts are plain 16-bit values instead of VX. writeLwob
// gathers the chunks through lwobChunks and wraps them with formBytes. A polygon is its corner
// count, its corners and its surface number, with any details nested right behind it; the detail
// flag marks a nested call, which writes no further details.
static void putLwobPolygon(Bytes& out, const LwobPolygon& polygon, bool detail)
{
    putU2(out, uint16_t(polygon.points.size()));
    for (uint16_t point : polygon.points) putU2(out, point);
    // A negative surface number announces the detail polygons that follow.
    bool withDetails = !detail && !polygon.details.empty();
    // Surface 3 with two details is written as -3, then the count 2, then both detail polygons.
    // Numbers start at one because zero could not carry the sign.
    putI2(out, withDetails ? int16_t(-polygon.surface) : polygon.surface);
    if (!withDetails) return;
    putI2(out, int16_t(polygon.details.size()));
    for (const LwobPolygon& d : polygon.details) putLwobPolygon(out, d, true);
}

Chunk lwobPolsChunk(const std::vector<LwobPolygon>& polygons)
{
    Chunk chunk{makeId("POLS"), {}, std::nullopt};
    for (const LwobPolygon& polygon : polygons) putLwobPolygon(chunk.data, polygon, false);
    return chunk;
}

Chunk lwobSurfChunk(const LwobSurface& surface)
{
    Chunk chunk{makeId("SURF"), {}, std::nullopt};
    putS0(chunk.data, surface.name);
    putSubChunks(chunk.data, surface.subChunks);
    return chunk;
}

std::vector<Chunk> lwobChunks(const LwobObject& object)
{
    std::vector<Chunk> chunks;
    if (!object.surfaceNames.empty()) {
        // SRFS has the same layout as TAGS, a run of padded strings, so only the ID is replaced.
        Chunk srfs = tagsChunk(object.surfaceNames);
        srfs.id = makeId("SRFS");
        chunks.push_back(srfs);
    }
    if (!object.points.empty()) chunks.push_back(pntsChunk(object.points));
    if (!object.polygons.empty()) chunks.push_back(lwobPolsChunk(object.polygons));
    for (const LwobSurface& surface : object.surfaces) chunks.push_back(lwobSurfChunk(surface));
    return chunks;
}

Bytes writeLwob(const LwobObject& object) { return formBytes(makeId("LWOB"), lwobChunks(object)); }

// The fourth byte is a zero filler that keeps the data at 4 bytes.
SubChunk lwobColorSub(uint32_t id, uint8_t r, uint8_t g, uint8_t b) { return rawSub(id, {r, g, b, 0}); }

SubChunk lwobColorSub(uint8_t r, uint8_t g, uint8_t b) { return lwobColorSub(makeId("COLR"), r, g, b); }

SubChunk lwobNameSub(uint32_t id, const std::string& name) { return s0Sub(id, name); }

}  // namespace lwo
