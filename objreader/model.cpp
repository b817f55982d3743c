// Allocation helpers and the release of a whole Model.
#include <climits>
#include <cstring>

#include "objreader/reader.h"

bool growArray(void** items, int count, int added, size_t elementSize)
{
    if (count < 0 || added < 0 || added > INT_MAX - count)
        return false;
    size_t total = size_t(count) + size_t(added);
    if (total == 0 || added == 0)
        return true;
    if (total > SIZE_MAX / elementSize)
        return false;
    void* grown = realloc(*items, total * elementSize);
    if (!grown)
        return false;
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
    free(model);
}
