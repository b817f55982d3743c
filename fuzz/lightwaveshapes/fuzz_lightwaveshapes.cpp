// libFuzzer target: any bytes as an object file, and every layer that loads through the
// LightWave surface mode's geometry (tessellation, splitting, SubPatch subdivision at level 2).
#include "engine/engine.h"
#include "objreader/objreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Model* model = loadObjectFromMemory(data, size, nullptr, nullptr, TexCoordMode::LightWave);
    if (!model)
        return 0;
    for (const ModelLayer* layer = model->layers; layer; layer = layer->next)
        lightwaveShapeCounts(*layer, 2);
    freeModel(model);
    return 0;
}
