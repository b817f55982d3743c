// LWO2 geometry chunks: LAYR, PNTS, BBOX, POLS, PTAG, TAGS, VMAP/VMAD.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Encodes a layer's geometry and tags, one function per chunk kind, each returning a chunk whose
// size is left to putChunk. The chunks refer to each other by position: POLS corners and VMAP
// entries hold point indexes, while PTAG and VMAD entries hold polygon indexes. Points and
// polygons must therefore keep the same order across all the chunks of a layer.
Chunk layrChunk(const Layer& layer)
{
    Chunk chunk{makeId("LAYR"), {}, std::nullopt};
    putU2(chunk.data, layer.index);
    putU2(chunk.data, layer.flags);
    putVec3(chunk.data, layer.pivot);
    putS0(chunk.data, layer.name);
    if (layer.parent) putU2(chunk.data, *layer.parent);
    return chunk;
}

Chunk pntsChunk(const std::vector<Vec3>& points)
{
    Chunk chunk{makeId("PNTS"), {}, std::nullopt};
    chunk.data.reserve(points.size() * 12);
    for (const Vec3& p : points) putVec3(chunk.data, p);
    return chunk;
}

Chunk bboxChunk(const std::vector<float>& six)
{
    Chunk chunk{makeId("BBOX"), {}, std::nullopt};
    for (float v : six) putF4(chunk.data, v);
    return chunk;
}

Chunk polsChunk(const std::vector<Polygon>& polygons, uint32_t type)
{
    Chunk chunk{makeId("POLS"), {}, std::nullopt};
    size_t corners = 0;
    for (const Polygon& polygon : polygons) corners += polygon.points.size();
    // An upper bound: 4 bytes for the type, 2 for each count word and at most 4 for each corner's
    // VX.
    chunk.data.reserve(4 + polygons.size() * 2 + corners * 4);
    putId(chunk.data, type);
    for (const Polygon& polygon : polygons) {
        // The count keeps only its low ten bits, as in the file; the flags fill the rest.
        putU2(chunk.data, uint16_t((polygon.flags & 0xFC00) | (polygon.points.size() & 0x3FF)));
        for (uint32_t point : polygon.points) putVX(chunk.data, point);
    }
    return chunk;
}

static uint32_t ptagValue(uint32_t kind, const Polygon& polygon)
{
    if (kind == makeId("SURF")) return polygon.surface;
    if (kind == makeId("PART")) return polygon.part;
    if (kind == makeId("SMGP")) return polygon.smoothGroup;
    // An unknown kind gives kNoTag for each polygon, so ptagChunk then writes the kind and no
    // entries.
    return kNoTag;
}

Chunk ptagChunk(uint32_t kind, const std::vector<Polygon>& polygons)
{
    Chunk chunk{makeId("PTAG"), {}, std::nullopt};
    putId(chunk.data, kind);
    for (size_t i = 0; i < polygons.size(); ++i) {
        uint32_t value = ptagValue(kind, polygons[i]);
        // Skipped polygons still use up their index: surfaces 0, kNoTag, 2 are written as the
        // pairs (0, 0) and (2, 2).
        if (value == kNoTag) continue;
        putVX(chunk.data, uint32_t(i));
        putVX(chunk.data, value);
    }
    return chunk;
}

Chunk tagsChunk(const std::vector<std::string>& tags)
{
    Chunk chunk{makeId("TAGS"), {}, std::nullopt};
    for (const std::string& tag : tags) putS0(chunk.data, tag);
    return chunk;
}

Chunk vmapChunk(const VertexMap& map)
{
    Chunk chunk{map.perPolygon ? makeId("VMAD") : makeId("VMAP"), {}, std::nullopt};
    putId(chunk.data, map.type);
    putU2(chunk.data, map.dim);
    putS0(chunk.data, map.name);
    chunk.data.reserve(chunk.data.size() + map.points.size() * (8 + 4 * size_t(map.dim)));
    for (size_t i = 0; i < map.points.size(); ++i) {
        putVX(chunk.data, map.points[i]);
        // The number of points sets the number of entries; a polygon index or value missing from a
        // shorter list is written as 0.
        if (map.perPolygon) putVX(chunk.data, i < map.polygons.size() ? map.polygons[i] : 0);
        for (size_t k = 0; k < map.dim; ++k) {
            // With dim 2, entry 3 takes values 6 and 7.
            size_t at = i * map.dim + k;
            putF4(chunk.data, at < map.values.size() ? map.values[at] : 0.0f);
        }
    }
    return chunk;
}

}  // namespace lwo
