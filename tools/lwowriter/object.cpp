// A whole LWO2 or LWO3 object: its chunks in the usual order, and the finished file.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Lets a PTAG chunk be skipped when no polygon has a tag of that kind. A kind other than SURF or
// PART is read as the smoothing group, and an empty list gives false, so a layer without polygons
// gets no PTAG.
static bool anyTagged(uint32_t kind, const std::vector<Polygon>& polygons)
{
    for (const Polygon& p : polygons) {
        uint32_t v = kind == makeId("SURF") ? p.surface : kind == makeId("PART") ? p.part : p.smoothGroup;
        if (v != kNoTag) return true;
    }
    return false;
}

// The order matters to a reader: vertex maps and polygons refer to points by index, and PTAG and
// per-polygon maps refer to polygons by index, so each list is written before the chunks that
// point into it. Empty lists write nothing.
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
    // These maps name a polygon as well as a point, so they wait until after POLS, apart from the
    // per-point maps above.
    for (const VertexMap& map : layer.vmaps)
        if (map.perPolygon) chunks.push_back(vmapChunk(map));
}

// Tags go first because polygons hold indices into that list. A layer's chunks stay together,
// since points, maps and polygons belong to the layer begun last.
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

// LightWave names the object's default UV map in an OTAG chunk.
static void appendDefaultUvMap(std::vector<Chunk>& chunks, const Object& object)
{
    // Takes the first per-point UV map in layer order and stops; per-polygon maps do not count. An
    // object without such a map gets no OTAG.
    for (const Layer& layer : object.layers)
        for (const VertexMap& map : layer.vmaps)
            if (map.type == makeId("TXUV") && !map.perPolygon) {
                Chunk otag{makeId("OTAG"), {}, std::nullopt};
                putId(otag.data, makeId("TXUV"));
                putS0(otag.data, map.name);
                chunks.push_back(otag);
                return;
            }
}

// Keeps the order of lwo2Chunks and shares its layer chunks. The differences are the OTAG in front
// and the nested forms for envelopes, clips and surfaces, the last with the graph from
// standardGraph.
std::vector<Chunk> lwo3Chunks(const Object& object)
{
    std::vector<Chunk> chunks;
    appendDefaultUvMap(chunks, object);
    if (!object.tags.empty()) chunks.push_back(tagsChunk(object.tags));
    for (const Layer& layer : object.layers) appendLayerChunks(chunks, layer);
    for (const Envelope& envelope : object.envelopes) chunks.push_back(lwo3EnvelopeForm(envelope));
    for (const Clip& clip : object.clips) chunks.push_back(lwo3ClipForm(clip));
    for (const Surface& surface : object.surfaces) chunks.push_back(lwo3SurfaceForm(surface));
    return chunks;
}

Bytes writeLwo3(const Object& object) { return formBytes(makeId("LWO3"), lwo3Chunks(object)); }

}  // namespace lwo
