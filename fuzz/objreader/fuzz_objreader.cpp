// libFuzzer target: any bytes as an object file (LWO2, LWO3 or LWOB) through the object reader,
// with the design's texture coordinates and with the LightWave surface mode's.
#include "objreader/objreader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (TexCoordMode mode : {TexCoordMode::Classic, TexCoordMode::LightWave}) {
        uint32_t failId = 0;
        int failPos = 0;
        Model* model = loadObjectFromMemory(data, size, &failId, &failPos, mode);
        freeModel(model);
    }
    return 0;
}
