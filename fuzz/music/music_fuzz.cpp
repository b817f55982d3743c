// Fuzz target for the music loading path: bytes written to a file, read back into memory,
// made into a module, played and rendered for a moment, freed.
#include "platform/soundlayer.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One scratch file per fuzzing process.
const std::string& scratchPath()
{
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/zelva-fuzz-music-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) {
            close(fd);
            path = pattern;
        }
    }
    return path;
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    if (path.empty() || !writeFile(path, data, size))
        return 0;
    SoundModule* module = MIDASloadModule(path.c_str());
    if (!module)
        return 0;
    SoundPlayHandle handle = MIDASplayModule(module, size % 2 == 0);
    static int16_t pcm[2 * 2048];
    soundRender(pcm, 2048);
    MIDASstopModule(handle);
    MIDASfreeModule(module);
    return 0;
}
