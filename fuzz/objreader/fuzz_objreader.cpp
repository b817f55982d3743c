// libFuzzer target: any bytes as an object file (LWO2 or LWOB) through the object reader.
#include "objreader/objreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t failId = 0;
    int failPos = 0;
    Model* model = loadObjectFromMemory(data, size, &failId, &failPos);
    freeModel(model);
    return 0;
}
