// Points: the PNTS chunk, the layer's bounding box and the release of a point list.
#include <cstring>

#include "objreader/reader.h"

// Adds size / 12 points after those already in the list; a remainder is read and ignored.
bool readPoints(ByteStream& file, int size, ModelPointList* points)
{
    int added = size / 12;
    if (!growArray(&points->items, points->count, added))
        return false;
    points->offset = points->count;
    points->count += added;
    setReadCount(0);
    ByteCursor block;
    if (!readBlock(file, size, &block))
        return false;
    ModelPoint* items = points->items + points->offset;
    for (int k = 0; k < added; ++k) {
        for (int axis = 0; axis < 3; ++axis)
            items[k].pos[axis] = takeF4(block);
    }
    return readCount() >= 0;
}

// Leaves a bounding box given by the file (any value not zero) as it is.
void computeBoundingBox(const ModelPointList* points, float* bbox)
{
    if (points->count == 0)
        return;
    for (int i = 0; i < 6; ++i) {
        if (bbox[i] != 0.0f)
            return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        bbox[axis] = 1e20f;
        bbox[axis + 3] = -1e20f;
    }
    for (int i = 0; i < points->count; ++i) {
        const float* pos = points->items[i].pos;
        for (int axis = 0; axis < 3; ++axis) {
            if (bbox[axis] > pos[axis])
                bbox[axis] = pos[axis];
            if (bbox[axis + 3] < pos[axis])
                bbox[axis + 3] = pos[axis];
        }
    }
}

void freePointList(ModelPointList* points)
{
    free(points->items);
    free(points->polygonIndexBlock);
    free(points->vmapRefBlock);
    memset(points, 0, sizeof *points);
}
