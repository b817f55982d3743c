// Vertex maps (VMAP, VMAD): reading, linking their entries to points and corners, release.
#include <cstring>

#include "objreader/reader.h"

namespace {

// Counts the entries after the header; false when the last one is cut short.
bool countEntries(ByteCursor block, const ModelVertexMap* map, int* count)
{
    *count = 0;
    while (block.pos < block.end) {
        takeVX(block);
        if (map->perPolygon)
            takeVX(block);
        takeSkip(block, size_t(map->dim) * 4);
        if (readCount() < 0)
            return false;
        *count += 1;
    }
    return true;
}

bool allocEntries(ModelVertexMap* map)
{
    if (map->count == 0)
        return true;
    size_t count = size_t(map->count);
    map->pointIndices = static_cast<int*>(calloc(count, sizeof(int)));
    if (!map->pointIndices)
        return false;
    if (map->perPolygon) {
        map->polygonIndices = static_cast<int*>(calloc(count, sizeof(int)));
        if (!map->polygonIndices)
            return false;
    }
    if (map->dim == 0)
        return true;
    map->values = static_cast<float**>(calloc(count, sizeof(float*)));
    float* block = static_cast<float*>(calloc(count * size_t(map->dim), sizeof(float)));
    if (!map->values || !block) {
        free(block);
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        map->values[i] = block + i * size_t(map->dim);
    return true;
}

void fillEntries(ByteCursor block, ModelVertexMap* map)
{
    for (int i = 0; i < map->count; ++i) {
        map->pointIndices[i] = takeVX(block);
        if (map->perPolygon)
            map->polygonIndices[i] = takeVX(block);
        for (int k = 0; k < map->dim; ++k)
            map->values[i][k] = takeF4(block);
    }
}

// The first corner of the polygon at point, or null.
ModelCorner* findCorner(const ModelPolygon& polygon, int point)
{
    for (int j = 0; j < polygon.cornerCount; ++j) {
        if (polygon.corners[j].point == point)
            return &polygon.corners[j];
    }
    return nullptr;
}

}  // namespace

// Reads one VMAP (perPolygon 0) or VMAD (perPolygon 1) chunk; indexes are kept as read.
ModelVertexMap* readVertexMap(ByteStream& file, int size, int perPolygon)
{
    setReadCount(0);
    ByteCursor block;
    if (!readBlock(file, size, &block))
        return nullptr;
    ModelVertexMap* map = allocRecord<ModelVertexMap>();
    if (!map)
        return nullptr;
    map->perPolygon = perPolygon;
    setReadCount(0);
    map->type = takeU4(block);
    map->dim = int(takeU2(block));
    map->name = takeS0(block);
    bool ok = readCount() >= 0 && countEntries(block, map, &map->count) && allocEntries(map);
    if (ok)
        fillEntries(block, map);
    if (!ok || readCount() < 0) {
        freeVertexMap(map);
        return nullptr;
    }
    return map;
}

// Gives every point the per-point map entries that name it, in map order then entry order.
// All lists are runs of one block.
bool linkPointVertexMaps(ModelPointList* points, ModelVertexMap* vmaps)
{
    size_t total = 0;
    for (ModelVertexMap* map = vmaps; map; map = map->next) {
        for (int i = 0; !map->perPolygon && i < map->count; ++i)
            points->items[map->pointIndices[i]].vmapCount += 1;
        total += map->perPolygon ? 0 : size_t(map->count);
    }
    if (total == 0)
        return true;
    ModelVertexMapRef* next = allocBlock<ModelVertexMapRef>(total);
    if (!next)
        return false;
    points->vmapRefBlock = next;
    for (int i = 0; i < points->count; ++i) {
        ModelPoint& point = points->items[i];
        if (point.vmapCount > 0) {
            point.vmapRefs = next;
            next += point.vmapCount;
            point.vmapCount = 0;
        }
    }
    for (ModelVertexMap* map = vmaps; map; map = map->next) {
        for (int i = 0; !map->perPolygon && i < map->count; ++i) {
            ModelPoint& point = points->items[map->pointIndices[i]];
            point.vmapRefs[point.vmapCount++] = {map, i};
        }
    }
    return true;
}

// Gives every corner the per-polygon map entries of its polygon and point; entries whose
// point is not a corner of their polygon are dropped. All lists are runs of one block.
bool linkCornerVertexMaps(ModelPolygonList* polygons, ModelVertexMap* vmaps)
{
    size_t total = 0;
    for (ModelVertexMap* map = vmaps; map; map = map->next) {
        for (int i = 0; map->perPolygon && i < map->count; ++i) {
            ModelCorner* corner = findCorner(polygons->items[map->polygonIndices[i]], map->pointIndices[i]);
            if (corner) {
                corner->vmadCount += 1;
                total += 1;
            }
        }
    }
    if (total == 0)
        return true;
    ModelVertexMapRef* next = allocBlock<ModelVertexMapRef>(total);
    if (!next)
        return false;
    polygons->vmadRefBlock = next;
    ModelCorner* block = polygons->items[0].corners;
    for (int i = 0; i < polygons->cornerTotal; ++i) {
        ModelCorner& corner = block[i];
        if (corner.vmadCount > 0) {
            corner.vmadRefs = next;
            next += corner.vmadCount;
            corner.vmadCount = 0;
        }
    }
    for (ModelVertexMap* map = vmaps; map; map = map->next) {
        for (int i = 0; map->perPolygon && i < map->count; ++i) {
            ModelCorner* corner = findCorner(polygons->items[map->polygonIndices[i]], map->pointIndices[i]);
            if (corner)
                corner->vmadRefs[corner->vmadCount++] = {map, i};
        }
    }
    return true;
}

void freeVertexMap(ModelVertexMap* map)
{
    if (!map)
        return;
    free(map->name);
    free(map->pointIndices);
    free(map->polygonIndices);
    if (map->values)
        free(map->values[0]);
    free(map->values);
    free(map);
}

// Moves a map's indexes past the points and polygons of the layer's earlier PNTS and POLS
// chunks, as POLS and PTAG indexes are, and checks them: an index naming no point or polygon
// rejects the map.
bool shiftVertexMapIndexes(ModelVertexMap* map, const ModelLayer* layer)
{
    for (int i = 0; i < map->count; ++i) {
        int64_t point = int64_t(map->pointIndices[i]) + layer->points.offset;
        if (point >= layer->points.count)
            return false;
        map->pointIndices[i] = int(point);
        if (!map->perPolygon)
            continue;
        int64_t polygon = int64_t(map->polygonIndices[i]) + layer->polygons.offset;
        if (polygon >= layer->polygons.count)
            return false;
        map->polygonIndices[i] = int(polygon);
    }
    return true;
}
