// The object file driver: the IFF form, the LWO2 and LWO3 chunk loops, the completion of every
// layer, and the public load and lookup calls.
#include <climits>
#include <cstdio>

#include "objreader/reader.h"

namespace {

// LAYR: the first one fills the layer that exists from the start, later ones add a layer.
bool readLayer(ByteStream& chunk, int size, ModelBuild* build)
{
    Model* model = build->model;
    // layerCount counts the LAYR chunks seen so far, not the layers in the list, so geometry that
    // comes before the first LAYR lands in the same layer this LAYR then describes.
    if (model->layerCount > 0) {
        ModelLayer* layer = allocRecord<ModelLayer>();
        if (!layer)
            return false;
        listAppend(&model->layers, &build->layerTail, layer);
        build->layer = layer;
        // The tail belongs to the previous layer's map list; kept, it would chain this layer's
        // first map behind the other layer's last one.
        build->vmapTail = nullptr;
    }
    model->layerCount += 1;
    ModelLayer* layer = build->layer;
    setReadCount(0);
    layer->index = int(readU2(chunk));
    layer->flags = int(readU2(chunk));
    readVector(chunk, layer->pivot);
    layer->name = readS0(chunk);
    // A negative count marks a failed read, and a count above size means the fields ran past the
    // chunk.
    if (readCount() < 0 || readCount() > size)
        return false;
    // The parent is optional and read only when two bytes remain. With an empty name the fields
    // before it take 18 bytes: a chunk of 20 has a parent, a chunk of 18 leaves it as it was.
    if (readCount() <= size - 2)
        layer->parent = int(readU2(chunk));
    return readCount() >= 0;
}

// The six floats take 24 bytes, so a shorter chunk fails the load; extra bytes are tolerated.
bool readBoundingBox(ByteStream& chunk, int size, ModelLayer* layer)
{
    setReadCount(0);
    for (float& value : layer->bbox)
        value = readF4(chunk);
    return readCount() >= 0 && readCount() <= size;
}

// The map belongs to this function until listAppend links it into the layer, which is why a failed
// index shift has to free it here while later failures leave that to freeModel.
bool readVertexMapChunk(ByteStream& chunk, int size, int perPolygon, ModelBuild* build)
{
    ModelVertexMap* map = readVertexMap(chunk, size, perPolygon);
    if (!map)
        return false;
    if (!shiftVertexMapIndexes(map, build->layer)) {
        freeVertexMap(map);
        return false;
    }
    listAppend(&build->layer->vmaps, &build->vmapTail, map);
    build->layer->vmapCount += 1;
    return true;
}

// Hands one chunk to its reader; the stream is limited to the chunk.
bool readLwo2Chunk(ByteStream& chunk, uint32_t id, int size, ModelBuild* build)
{
    Model* model = build->model;
    ModelLayer* layer = build->layer;
    // These cases and the ids in isLwo2Chunk have to stay in step: a case missing from that table
    // is never reached, because readChunks skips the chunk, and an id listed there without a case
    // is accepted with its content ignored.
    switch (id) {
    case modelId("LAYR"): return readLayer(chunk, size, build);
    case modelId("BBOX"): return readBoundingBox(chunk, size, layer);
    case modelId("PNTS"): return readPoints(chunk, size, &layer->points);
    case modelId("POLS"):
        // Offset and count describe the points read so far, so a POLS chunk has to follow its
        // PNTS. After PNTS chunks of 100 and 50 points they are 100 and 150.
        return readPolygons(chunk, size, &layer->polygons, layer->points.offset, layer->points.count);
    case modelId("PTAG"): return readPolygonTags(chunk, size, &model->tags, &layer->polygons);
    case modelId("TAGS"): return readTagStrings(chunk, size, &model->tags);
    case modelId("VMAP"): return readVertexMapChunk(chunk, size, 0, build);
    case modelId("VMAD"): return readVertexMapChunk(chunk, size, 1, build);
    case modelId("SURF"): return addSurface(build, readSurface(chunk, size));
    case modelId("CLIP"): return addClip(build, readClip(chunk, size));
    case modelId("ENVL"): return addEnvelope(build, readEnvelope(chunk, size));
    }
    return true;
}

bool isLwo2Chunk(uint32_t id)
{
    static const uint32_t ids[] = {modelId("LAYR"), modelId("BBOX"), modelId("PNTS"), modelId("POLS"),
                                   modelId("PTAG"), modelId("TAGS"), modelId("VMAP"), modelId("VMAD"),
                                   modelId("SURF"), modelId("CLIP"), modelId("ENVL")};
    for (uint32_t known : ids) {
        if (id == known)
            return true;
    }
    return false;
}

// LWO3 keeps LWO2's geometry chunks and nests the rest in FORM chunks.
bool isLwo3Chunk(uint32_t id)
{
    return id == modelId("FORM") || isLwo2Chunk(id);
}

// A nested form needs no size argument, since the stream already ends where the chunk does.
bool readLwo3Chunk(ByteStream& chunk, uint32_t id, int size, ModelBuild* build)
{
    if (id == modelId("FORM"))
        return readLwo3Form(chunk, build);
    return readLwo2Chunk(chunk, id, size, build);
}

// The chunks of a layered form (LWO2, LWO3) into a model that still lacks its derivation steps.
Model* readLayeredChunks(ByteStream& file, uint64_t formSize, ChunkPlace* place, uint32_t formType,
                         const ChunkReaders& readers)
{
    Model* model = newModel(formType);
    if (!model) {
        *place = {modelId("FORM"), file.pos};
        return nullptr;
    }
    // The layer and the layer tail both start at the one layer the new model already has; the null
    // tails stand for lists that are still empty.
    ModelBuild build = {model, model->layers, model->layers, nullptr, nullptr, nullptr, nullptr};
    if (!readChunks(file, formSize, place, &build, readers)) {
        freeModel(model);
        return nullptr;
    }
    // Without any LAYR chunk the initial layer still holds the geometry but was never counted.
    if (model->layerCount == 0)
        model->layerCount = 1;
    return model;
}

// Runs the derivation steps on every layer; false when one that can fail does.
bool completeModel(Model* model, TexCoordMode texCoords)
{
    bool withVertexMaps = model->formType != modelId("LWOB");
    for (ModelLayer* layer = model->layers; layer; layer = layer->next) {
        computeBoundingBox(&layer->points, layer->bbox);
        computePolygonNormals(&layer->points, &layer->polygons);
        // Both steps must precede computeCornerNormals, which walks each point's polygon list and
        // takes the smoothing angle from the resolved surface. It also adds up the face normals
        // computed just above.
        if (!linkPointsToPolygons(&layer->points, &layer->polygons) ||
            !resolveSurfaces(&layer->polygons, &model->tags, &model->surfaces, &model->surfaceCount))
            return false;
        computeCornerNormals(&layer->points, &layer->polygons);
        if (withVertexMaps && (!linkPointVertexMaps(&layer->points, layer->vmaps) ||
                               !linkCornerVertexMaps(&layer->polygons, layer->vmaps)))
            return false;
        if (texCoords == TexCoordMode::LightWave)
            computeLightWaveTexCoords(&layer->polygons, layer);
        else
            computeLayerTexCoords(&layer->polygons, layer);
    }
    return true;
}

// Saturates instead of wrapping negative: position 3000000000 is reported as 2147483647.
int clampPosition(size_t pos)
{
    return pos > size_t(INT_MAX) ? INT_MAX : int(pos);
}

// Reads and completes an object from its bytes. `release`, when given, is freed as soon as
// the chunks are read, so the file's bytes and the derived data never coexist.
Model* readObject(const unsigned char* data, size_t size, unsigned char* release, uint32_t* failId,
                  int* failPos, TexCoordMode texCoords)
{
    ByteStream file = {data, size, 0};
    setReadCount(0);
    uint32_t form = readU4(file);
    uint64_t formSize = readU4(file);
    uint32_t formType = readU4(file);
    // A file shorter than its header gets no failure position at all.
    bool header = readCount() == 12;
    ChunkPlace place = {modelId("FORM"), 12};
    Model* model = nullptr;
    // Tells an unrecognised form from a recognised one that failed, since model is null in both
    // cases.
    bool read = false;
    if (header && form == modelId("FORM") && formType == modelId("LWO2")) {
        model = readLwo2Chunks(file, formSize, &place);
        read = true;
    } else if (header && form == modelId("FORM") && formType == modelId("LWO3")) {
        model = readLwo3Chunks(file, formSize, &place);
        read = true;
    } else if (header && form == modelId("FORM") && formType == modelId("LWOB")) {
        model = readLwobChunks(file, formSize, &place);
        read = true;
    }
    // The one release for success and failure alike. The stream must not be read from here on;
    // place stays usable because it holds only an id and a position.
    free(release);
    if (!read) {
        if (header && failPos)
            *failPos = 12;
        return nullptr;
    }
    if (!model) {
        if (failId)
            *failId = place.id;
        if (failPos)
            *failPos = clampPosition(place.pos);
        return nullptr;
    }
    // The file is closed by now, so only the chunk is told.
    if (!completeModel(model, texCoords)) {
        freeModel(model);
        if (failId)
            *failId = place.id;
        return nullptr;
    }
    return model;
}

}  // namespace

// Takes ownership of the surface. Null is how a failed reader arrives here, and the false it
// yields stops the chunk loop; addClip and addEnvelope follow the same rule.
bool addSurface(ModelBuild* build, ModelSurface* surface)
{
    if (!surface)
        return false;
    listAppend(&build->model->surfaces, &build->surfaceTail, surface);
    build->model->surfaceCount += 1;
    return true;
}

bool addClip(ModelBuild* build, ModelClip* clip)
{
    if (!clip)
        return false;
    // Appending keeps file order, so of two clips with the same index findClip returns the earlier
    // one.
    listAppend(&build->model->clips, &build->clipTail, clip);
    build->model->clipCount += 1;
    return true;
}

bool addEnvelope(ModelBuild* build, ModelEnvelope* envelope)
{
    if (!envelope)
        return false;
    listAppend(&build->model->envelopes, &build->envelopeTail, envelope);
    build->model->envelopeCount += 1;
    return true;
}

// The result is a window on the same bytes that keeps absolute file positions, so a position
// inside a chunk can be reported as it is. At position 20 of a 50-byte file, a size of 100 gives a
// window ending at 50.
ByteStream chunkStream(const ByteStream& file, uint64_t size)
{
    size_t available = file.size > file.pos ? file.size - file.pos : 0;
    size_t length = size < available ? size_t(size) : available;
    return {file.data, file.pos + length, file.pos};
}

// Expects the stream just behind the 12-byte form header. On success and failure alike, place
// receives the last chunk id and the position reached.
bool readChunks(ByteStream& file, uint64_t formSize, ChunkPlace* place, ModelBuild* build,
                const ChunkReaders& readers)
{
    setReadCount(0);
    uint32_t id = readU4(file);
    uint64_t size = readU4(file);
    bool ok = readCount() >= 0;
    while (ok) {
        // IFF pads odd chunks with one byte that the stored size leaves out: 7 becomes 8.
        size = evenSize(size);
        // A chunk running past the end of the file is a cut file, whatever its kind.
        if (size > file.size - file.pos) {
            ok = false;
            break;
        }
        if (readers.known(id)) {
            ByteStream chunk = chunkStream(file, size);
            // The range test comes first so that the conversion to int cannot overflow.
            ok = size <= uint64_t(INT_MAX) && readers.read(chunk, id, int(size), build);
            // Success jumps to the chunk's end even if the reader left bytes unread; failure keeps
            // the spot where it stopped, for place.
            file.pos = ok ? chunk.size : chunk.pos;
        } else {
            skipBytes(file, size);
        }
        // The form may end before the file does.
        if (!ok || file.pos - 8 >= formSize)
            break;
        // The form size counts from byte 8. One 24-byte chunk ends at position 44, and 44 - 8 = 36
        // ends a form of size 36; a larger size demands another full 8-byte header, and a file
        // that stops short of it fails.
        setReadCount(0);
        id = readU4(file);
        size = readU4(file);
        ok = readCount() == 8;
    }
    *place = {id, file.pos};
    return ok;
}

Model* readLwo2Chunks(ByteStream& file, uint64_t formSize, ChunkPlace* place)
{
    return readLayeredChunks(file, formSize, place, modelId("LWO2"), {isLwo2Chunk, readLwo2Chunk});
}

Model* readLwo3Chunks(ByteStream& file, uint64_t formSize, ChunkPlace* place)
{
    return readLayeredChunks(file, formSize, place, modelId("LWO3"), {isLwo3Chunk, readLwo3Chunk});
}

// Returns a malloc'ed buffer the caller must free, or null; a short read counts as failure, so
// partial content is never returned.
static unsigned char* readWholeFile(const char* path, size_t* size)
{
    *size = 0;
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file)
        return nullptr;
    long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    unsigned char* data = nullptr;
    // The extra byte keeps an empty file from asking for zero bytes, for which malloc may return
    // null.
    if (length >= 0 && fseek(file, 0, SEEK_SET) == 0)
        data = static_cast<unsigned char*>(malloc(size_t(length) + 1));
    // Comes before fread, which is the first to touch the pages.
    if (data)
        adviseHugePages(data, size_t(length));
    if (data && fread(data, 1, size_t(length), file) == size_t(length)) {
        *size = size_t(length);
    } else {
        free(data);
        data = nullptr;
    }
    fclose(file);
    return data;
}

Model* loadObject(const char* path, uint32_t* failId, int* failPos, const ObjectLoadOptions& options)
{
    printf("Load %s ", path ? path : "");
    size_t size = 0;
    unsigned char* data = readWholeFile(options.openPath ? options.openPath : path, &size);
    if (!data)
        return nullptr;
    // Passing data twice hands the buffer over: readObject frees it, so it must not be used or
    // freed afterwards.
    Model* model = readObject(data, size, data, failId, failPos, options.texCoords);
    if (model)
        fputs(model->formType == modelId("LWOB") ? " LightWave 5.xx Format " : " LightWave 6.xx Format ", stdout);
    return model;
}

Model* loadObjectFromMemory(const unsigned char* data, size_t size, uint32_t* failId, int* failPos,
                            TexCoordMode texCoords)
{
    // With a null release the buffer stays the caller's to free.
    return readObject(data, size, nullptr, failId, failPos, texCoords);
}
