// Feeds arbitrary bytes to the configuration reader.
#include "show/show.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Runs the input through readConfigStream as an in-memory stream, then measures the resulting file
// names with strlen, so an unterminated one would be read past its end. Empty input is skipped
// before fmemopen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    ShowConfig config;
    readConfigStream(file, &config);
    std::fclose(file);
    size_t total = std::strlen(config.mainModuleFile) + std::strlen(config.villeLwoFile);
    for (int i = 0; i < kModuleCount; ++i) {
        if (const char* module = moduleForKey(config, i))
            total += std::strlen(module);
    }
    return total > 1000000 ? 1 : 0;
}
