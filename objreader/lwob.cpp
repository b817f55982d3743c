// The older LWOB form: its chunk loop and its polygon records with detail polygons.
#include <climits>

#include "objreader/reader.h"

namespace {

// Counts the polygon records of an LWOB POLS block (a detail polygon counts as one of its
// own); false when the last record is cut short.
bool countLwobPolygons(ByteCursor block, int* polygonCount, int* cornerCount)
{
    *polygonCount = 0;
    *cornerCount = 0;
    while (block.pos < block.end) {
        int n = int(takeU2(block));
        takeSkip(block, size_t(n) * 2);
        if (takeI2(block) < 0)
            takeI2(block);  // number of detail polygons; they follow as ordinary records
        if (readCount() < 0 || n > INT_MAX - *cornerCount)
            return false;
        *cornerCount += n;
        *polygonCount += 1;
    }
    return true;
}

// Fills the counted polygons; a corner naming a point that does not exist rejects the chunk.
bool fillLwobPolygons(ByteCursor block, ModelPolygonList* polygons, int pointOffset, int pointCount)
{
    ModelPolygon* p = polygons->items + polygons->offset;
    ModelCorner* block0 = polygons->items[0].corners;
    ModelCorner* q = block0 ? block0 + polygons->cornerOffset : nullptr;
    for (; block.pos < block.end; ++p) {
        p->cornerCount = int(takeU2(block));
        p->type = modelId("FACE");
        p->corners = q;
        for (int j = 0; j < p->cornerCount; ++j) {
            int64_t point = int64_t(takeU2(block)) + pointOffset;
            if (point >= pointCount)
                return false;
            q[j].point = int(point);
        }
        int surface = takeI2(block);
        if (surface < 0) {
            surface = -surface;
            takeI2(block);
        }
        p->surfaceTag = surface - 1;
        q = q ? q + p->cornerCount : nullptr;
    }
    return readCount() >= 0;
}

bool isLwobChunk(uint32_t id)
{
    return id == modelId("PNTS") || id == modelId("POLS") || id == modelId("SRFS") ||
           id == modelId("SURF");
}

bool readLwobChunk(ByteStream& chunk, uint32_t id, int size, ModelBuild* build)
{
    Model* model = build->model;
    ModelLayer* layer = build->layer;
    switch (id) {
    case modelId("PNTS"): return readPoints(chunk, size, &layer->points);
    case modelId("POLS"):
        return readLwobPolygons(chunk, size, &layer->polygons, layer->points.offset, layer->points.count);
    case modelId("SRFS"): return readTagStrings(chunk, size, &model->tags);
    case modelId("SURF"): return addSurface(build, readLwobSurface(chunk, size, build));
    }
    return true;
}

}  // namespace

// Reads an LWOB POLS chunk; on failure the layer's whole polygon list is released.
bool readLwobPolygons(ByteStream& file, int size, ModelPolygonList* polygons, int pointOffset,
                      int pointCount)
{
    if (size == 0)
        return true;
    setReadCount(0);
    ByteCursor block;
    int polygonCount = 0, cornerCount = 0;
    bool ok = readBlock(file, size, &block) && countLwobPolygons(block, &polygonCount, &cornerCount) &&
              allocPolygons(polygons, polygonCount, cornerCount) &&
              fillLwobPolygons(block, polygons, pointOffset, pointCount);
    if (!ok)
        freePolygonList(polygons);
    return ok;
}

// All geometry of an LWOB file goes to its one layer.
Model* readLwobChunks(ByteStream& file, uint64_t formSize, ChunkPlace* place)
{
    Model* model = newModel(modelId("LWOB"));
    if (!model) {
        *place = {modelId("FORM"), file.pos};
        return nullptr;
    }
    model->layerCount = 1;
    ModelBuild build = {model, model->layers, model->layers, nullptr, nullptr, nullptr, nullptr};
    if (!readChunks(file, formSize, place, &build, {isLwobChunk, readLwobChunk})) {
        freeModel(model);
        return nullptr;
    }
    return model;
}
