// A whole LWO2 object: its chunks in the usual order, and the finished file.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

static bool anyTagged(uint32_t kind, const std::vector<Polygon>& polygons)
{
    for (const Polygon& p : polygons) {
        uint32_t v = kind == makeId("SURF") ? p.surface : kind == makeId("PART") ? p.part : p.smoothGroup;
        if (v != kNoTag) return true;
    }
    return false;
}

static void appendLayerChunks(std::vector<Chunk>& chunks, const Layer& layer)
{
    if (layer.writeLayr) chunks.push_back(layrChunk(layer));
    if (!layer.points.empty()) chunks.push_back(pntsChunk(layer.points));
    if (layer.bbox) chunks.push_back(bboxChunk(*layer.bbox));
    for (const VertexMap& map : layer.vmaps)
        if (!map.perPolygon) chunks.push_back(vmapChunk(map));
    if (!layer.polygons.empty()) chunks.push_back(polsChunk(layer.polygons, layer.polygonType));
    for (uint32_t kind : {makeId("SURF"), makeId("PART"), makeId("SMGP")})
        if (anyTagged(kind, layer.polygons)) chunks.push_back(ptagChunk(kind, layer.polygons));
    for (const VertexMap& map : layer.vmaps)
        if (map.perPolygon) chunks.push_back(vmapChunk(map));
}

std::vector<Chunk> lwo2Chunks(const Object& object)
{
    std::vector<Chunk> chunks;
    if (!object.tags.empty()) chunks.push_back(tagsChunk(object.tags));
    for (const Layer& layer : object.layers) appendLayerChunks(chunks, layer);
    for (const Envelope& envelope : object.envelopes) chunks.push_back(envlChunk(envelope));
    for (const Clip& clip : object.clips) chunks.push_back(clipChunk(clip));
    for (const Surface& surface : object.surfaces) chunks.push_back(surfChunk(surface));
    return chunks;
}

Bytes writeLwo2(const Object& object) { return formBytes(makeId("LWO2"), lwo2Chunks(object)); }

}  // namespace lwo
