// Allocation helpers, the model's warnings and the release of a whole Model.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "objreader/reader.h"

// Large arrays are written in full right after they are allocated; asking for huge pages
// makes that first touch take one page fault per 2 MB instead of one per 4 KB.
void adviseHugePages(void* data, size_t bytes)
{
#ifdef __linux__
    const uintptr_t huge = uintptr_t(2) << 20;
    uintptr_t start = (uintptr_t(data) + huge - 1) & ~(huge - 1);
    uintptr_t end = (uintptr_t(data) + bytes) & ~(huge - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// calloc rather than malloc and memset: fresh pages come zeroed from the system, and are then
// not touched before the huge-page advice.
void* allocBlock(size_t count, size_t elementSize)
{
    if (count == 0 || count > SIZE_MAX / elementSize)
        return nullptr;
    void* block = calloc(count, elementSize);
    if (block)
        adviseHugePages(block, count * elementSize);
    return block;
}

bool growArray(void** items, int count, int added, size_t elementSize)
{
    if (count < 0 || added < 0 || added > INT_MAX - count)
        return false;
    if (added == 0)
        return true;
    if (!*items) {
        *items = allocBlock(size_t(added), elementSize);
        return *items != nullptr;
    }
    size_t total = size_t(count) + size_t(added);
    if (total > SIZE_MAX / elementSize)
        return false;
    void* grown = realloc(*items, total * elementSize);
    if (!grown)
        return false;
    adviseHugePages(grown, total * elementSize);
    memset(static_cast<char*>(grown) + size_t(count) * elementSize, 0, size_t(added) * elementSize);
    *items = grown;
    return true;
}

char* copyString(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(length));
    if (copy)
        memcpy(copy, text, length);
    return copy;
}

// A zero-filled Model with its first layer, or null.
Model* newModel(uint32_t formType)
{
    Model* model = allocRecord<Model>();
    if (!model)
        return nullptr;
    model->formType = formType;
    model->layers = allocRecord<ModelLayer>();
    if (!model->layers) {
        free(model);
        return nullptr;
    }
    return model;
}

// A warning that cannot be allocated is dropped: it never fails the load.
void addModelWarning(ModelBuild* build, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!build->warningTexts.insert(text).second)
        return;
    ModelWarning* warning = allocRecord<ModelWarning>();
    char* copy = copyString(text);
    if (!warning || !copy) {
        free(warning);
        free(copy);
        return;
    }
    warning->text = copy;
    Model* model = build->model;
    listAppend(&model->warnings, &build->warningTail, warning);
    model->warningCount += 1;
}

static void freeWarning(ModelWarning* warning)
{
    free(warning->text);
    free(warning);
}

void freeLayer(ModelLayer* layer)
{
    if (!layer)
        return;
    free(layer->name);
    freePointList(&layer->points);
    freePolygonList(&layer->polygons);
    listFree(layer->vmaps, freeVertexMap);
    free(layer);
}

void freeModel(Model* model)
{
    if (!model)
        return;
    listFree(model->layers, freeLayer);
    listFree(model->envelopes, freeEnvelope);
    listFree(model->clips, freeClip);
    listFree(model->surfaces, freeSurface);
    freeTagTable(&model->tags);
    listFree(model->warnings, freeWarning);
    free(model);
}
