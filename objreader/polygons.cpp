// Polygons: the POLS chunk, the growth of the polygon array and its corner block, the
// point-to-polygon links and the release of a polygon list.
#include <cstring>

#include "objreader/reader.h"

namespace {

// Where polygon corners start in the block; null while the block is empty.
ModelCorner* cornerAt(ModelCorner* block, int index)
{
    return block ? block + index : nullptr;
}

// Counts the polygons and corners of a POLS block; false when the last polygon is cut short.
bool countPolygons(ByteCursor block, int* polygonCount, int* cornerCount)
{
    *polygonCount = 0;
    *cornerCount = 0;
    while (block.pos < block.end) {
        int n = int(takeU2(block) & 0x3FF);
        for (int j = 0; j < n; ++j)
            takeVX(block);
        if (readCount() < 0)
            return false;
        *cornerCount += n;
        *polygonCount += 1;
    }
    return true;
}

// Fills the polygons counted by countPolygons. A corner naming a point that does not exist
// rejects the chunk.
bool fillPolygons(ByteCursor block, ModelPolygonList* polygons, uint32_t type, int pointOffset,
                  int pointCount)
{
    ModelPolygon* p = polygons->items + polygons->offset;
    ModelCorner* q = cornerAt(polygons->items[0].corners, polygons->cornerOffset);
    for (; block.pos < block.end; ++p) {
        unsigned word = takeU2(block);
        p->flags = int(word & 0xFC00);
        p->cornerCount = int(word & 0x3FF);
        p->type = type;
        p->corners = q;
        for (int j = 0; j < p->cornerCount; ++j) {
            int64_t point = int64_t(takeVX(block)) + pointOffset;
            if (point >= pointCount)
                return false;
            q[j].point = int(point);
        }
        q = cornerAt(q, p->cornerCount);
    }
    return readCount() >= 0;
}

}  // namespace

// Adds polygonCount zero-filled polygons and cornerCount corners; the new polygons'
// `corners` are left for the caller to set.
bool allocPolygons(ModelPolygonList* polygons, int polygonCount, int cornerCount)
{
    if (!growArray(&polygons->items, polygons->count, polygonCount))
        return false;
    ModelCorner* block = polygons->count > 0 ? polygons->items[0].corners : nullptr;
    if (!growArray(&block, polygons->cornerTotal, cornerCount))
        return false;
    polygons->offset = polygons->count;
    polygons->count += polygonCount;
    polygons->cornerOffset = polygons->cornerTotal;
    polygons->cornerTotal += cornerCount;
    // The block may have moved.
    ModelPolygon* items = polygons->items;
    if (polygons->count > 0)
        items[0].corners = block;
    for (int i = 1; i < polygons->offset; ++i)
        items[i].corners = cornerAt(items[i - 1].corners, items[i - 1].cornerCount);
    return true;
}

// Reads a POLS chunk; on failure the layer's whole polygon list is released.
bool readPolygons(ByteStream& file, int size, ModelPolygonList* polygons, int pointOffset,
                  int pointCount)
{
    if (size == 0)
        return true;
    setReadCount(0);
    uint32_t type = readU4(file);
    ByteCursor block;
    bool ok = readBlock(file, size - 4, &block) && readCount() == size;
    int polygonCount = 0, cornerCount = 0;
    ok = ok && countPolygons(block, &polygonCount, &cornerCount) &&
         allocPolygons(polygons, polygonCount, cornerCount) &&
         fillPolygons(block, polygons, type, pointOffset, pointCount);
    if (!ok)
        freePolygonList(polygons);
    return ok;
}

// Lists, for every point, each polygon that uses it, once per corner and in polygon order.
// All lists are runs of one block of cornerTotal entries.
bool linkPointsToPolygons(ModelPointList* points, const ModelPolygonList* polygons)
{
    if (polygons->cornerTotal == 0)
        return true;
    int* block = allocBlock<int>(size_t(polygons->cornerTotal));
    if (!block)
        return false;
    points->polygonIndexBlock = block;
    for (int i = 0; i < polygons->count; ++i) {
        const ModelPolygon& polygon = polygons->items[i];
        for (int j = 0; j < polygon.cornerCount; ++j)
            points->items[polygon.corners[j].point].polygonCount += 1;
    }
    int* next = block;
    for (int i = 0; i < points->count; ++i) {
        ModelPoint& point = points->items[i];
        if (point.polygonCount > 0) {
            point.polygonIndices = next;
            next += point.polygonCount;
            point.polygonCount = 0;
        }
    }
    for (int i = 0; i < polygons->count; ++i) {
        const ModelPolygon& polygon = polygons->items[i];
        for (int j = 0; j < polygon.cornerCount; ++j) {
            ModelPoint& point = points->items[polygon.corners[j].point];
            point.polygonIndices[point.polygonCount++] = i;
        }
    }
    return true;
}

void freePolygonList(ModelPolygonList* polygons)
{
    if (polygons->items)
        free(polygons->items[0].corners);
    free(polygons->items);
    free(polygons->texCoordBlock);
    free(polygons->vmadRefBlock);
    memset(polygons, 0, sizeof *polygons);
}
