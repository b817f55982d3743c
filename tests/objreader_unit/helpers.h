// Shared helpers of the object reader's unit tests: streams over hand-made bytes.
#pragma once

#include "objreader/reader.h"
#include "tools/lwowriter/lwowriter.h"

inline ByteStream streamOf(const lwo::Bytes& bytes)
{
    return {bytes.data(), bytes.size(), 0};
}

inline ByteCursor cursorOf(const lwo::Bytes& bytes)
{
    return {bytes.data(), bytes.data() + bytes.size()};
}

// The data of a set of sub-chunks, as a SURF or block body holds them.
inline lwo::Bytes subChunkBytes(const std::vector<lwo::SubChunk>& subs)
{
    lwo::Bytes out;
    lwo::putSubChunks(out, subs);
    return out;
}

// Reads the points and polygons into a zero-filled layer through PNTS and POLS data.
inline void buildLayer(ModelLayer& layer, const std::vector<lwo::Vec3>& points,
                       const std::vector<std::vector<uint32_t>>& polygons)
{
    lwo::Chunk pnts = lwo::pntsChunk(points);
    ByteStream file = streamOf(pnts.data);
    readPoints(file, int(pnts.data.size()), &layer.points);
    std::vector<lwo::Polygon> list;
    for (const auto& corners : polygons) {
        lwo::Polygon polygon;
        polygon.points = corners;
        list.push_back(polygon);
    }
    lwo::Chunk pols = lwo::polsChunk(list);
    file = streamOf(pols.data);
    readPolygons(file, int(pols.data.size()), &layer.polygons, 0, layer.points.count);
}
