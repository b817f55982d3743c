// Tag strings (TAGS), polygon tags (PTAG), the resolution of polygon surfaces and the
// release of the tag table.
#include <cstring>

#include "objreader/reader.h"

namespace {

// Counts the strings of a TAGS block; false when the last one lacks its zero or pad byte.
bool countStrings(ByteCursor block, int* count)
{
    *count = 0;
    while (block.pos < block.end) {
        size_t available = size_t(block.end - block.pos);
        const void* zero = memchr(block.pos, 0, available);
        if (!zero)
            return false;
        size_t length = evenSize(size_t(static_cast<const unsigned char*>(zero) - block.pos) + 1);
        if (length > available)
            return false;
        block.pos += length;
        *count += 1;
    }
    return true;
}

// A surface name in the lookup table; `order` is its place in the model's list so that the
// first of several surfaces with one name wins.
struct SurfaceName {
    const char* name;
    int order;
    ModelSurface* surface;
};

// Empty names are null in the model and compare as "", so an empty tag finds a surface
// whose name is empty too.
const char* nameOrEmpty(const char* name)
{
    return name ? name : "";
}

int compareSurfaceNames(const void* a, const void* b)
{
    const SurfaceName* x = static_cast<const SurfaceName*>(a);
    const SurfaceName* y = static_cast<const SurfaceName*>(b);
    int byName = strcmp(x->name, y->name);
    return byName != 0 ? byName : x->order - y->order;
}

// The model's surfaces sorted by name; null when there are none or memory runs out
// (*count then tells which).
SurfaceName* sortSurfaceNames(ModelSurface* surfaces, int* count)
{
    *count = 0;
    for (ModelSurface* s = surfaces; s; s = s->next)
        *count += 1;
    if (*count == 0)
        return nullptr;
    SurfaceName* names = static_cast<SurfaceName*>(calloc(size_t(*count), sizeof(SurfaceName)));
    if (!names)
        return nullptr;
    int i = 0;
    for (ModelSurface* s = surfaces; s; s = s->next, ++i)
        names[i] = {nameOrEmpty(s->name), i, s};
    qsort(names, size_t(*count), sizeof(SurfaceName), compareSurfaceNames);
    return names;
}

// The first surface in list order named name, or null.
ModelSurface* findSurfaceName(const SurfaceName* names, int count, const char* name)
{
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (strcmp(names[mid].name, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && strcmp(names[lo].name, name) == 0 ? names[lo].surface : nullptr;
}

// A default surface named after the tag, appended to the model's list.
ModelSurface* addDefaultSurface(const char* tag, ModelSurface** surfaces, ModelSurface** tail,
                                int* surfaceCount)
{
    ModelSurface* surface = newDefaultSurface();
    if (!surface)
        return nullptr;
    surface->name = copyString(tag);
    if (tag && !surface->name) {
        freeSurface(surface);
        return nullptr;
    }
    listAppend(surfaces, tail, surface);
    *surfaceCount += 1;
    return surface;
}

}  // namespace

bool readTagStrings(ByteStream& file, int size, ModelTagTable* tags)
{
    if (size == 0)
        return true;
    setReadCount(0);
    ByteCursor block;
    int added = 0;
    if (!readBlock(file, size, &block) || !countStrings(block, &added) ||
        !growArray(&tags->names, tags->count, added))
        return false;
    tags->offset = tags->count;
    tags->count += added;
    for (int j = 0; j < added; ++j)
        tags->names[tags->offset + j] = takeS0(block);
    return readCount() >= 0;
}

// Reads the pairs of a PTAG chunk of kind SURF, PART or SMGP into the polygons; other kinds
// are skipped. A polygon index outside the layer's polygons rejects the chunk.
bool readPolygonTags(ByteStream& file, int size, const ModelTagTable* tags,
                     ModelPolygonList* polygons)
{
    setReadCount(0);
    uint32_t kind = readU4(file);
    if (readCount() < 0)
        return false;
    if (kind != modelId("SURF") && kind != modelId("PART") && kind != modelId("SMGP")) {
        skipBytes(file, uint64_t(size) - 4);
        return true;
    }
    while (readCount() < size) {
        int64_t i = int64_t(readVX(file)) + polygons->offset;
        int64_t v = int64_t(readVX(file)) + tags->offset;
        if (readCount() < 0 || readCount() > size || i >= polygons->count || v > INT32_MAX)
            return false;
        ModelPolygon& polygon = polygons->items[i];
        if (kind == modelId("SURF"))
            polygon.surfaceTag = int(v);
        else if (kind == modelId("PART"))
            polygon.part = int(v);
        else
            polygon.smoothGroup = int(v);
    }
    return true;
}

// Points every polygon at the surface named by its tag, making one default surface per tag
// that no surface is named after. Fails on a tag index outside the table.
bool resolveSurfaces(ModelPolygonList* polygons, const ModelTagTable* tags,
                     ModelSurface** surfaces, int* surfaceCount)
{
    if (tags->count == 0 || polygons->count == 0)
        return true;
    int nameCount = 0;
    SurfaceName* names = sortSurfaceNames(*surfaces, &nameCount);
    ModelSurface** byTag = static_cast<ModelSurface**>(calloc(size_t(tags->count), sizeof *byTag));
    bool ok = byTag && (names || nameCount == 0);
    ModelSurface* tail = listLast(*surfaces);
    for (int i = 0; ok && i < polygons->count; ++i) {
        ModelPolygon& polygon = polygons->items[i];
        int t = polygon.surfaceTag;
        if (t < 0 || t >= tags->count) {
            ok = false;
            break;
        }
        if (!byTag[t])
            byTag[t] = findSurfaceName(names, nameCount, nameOrEmpty(tags->names[t]));
        if (!byTag[t])
            byTag[t] = addDefaultSurface(tags->names[t], surfaces, &tail, surfaceCount);
        polygon.surface = byTag[t];
        ok = polygon.surface != nullptr;
    }
    free(names);
    free(byTag);
    return ok;
}

void freeTagTable(ModelTagTable* tags)
{
    for (int i = 0; i < tags->count; ++i)
        free(tags->names[i]);
    free(tags->names);
    memset(tags, 0, sizeof *tags);
}
