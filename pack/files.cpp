// Files read and written whole: an output is written under a passing name beside it and renamed
// over it when complete, so that no partial package is ever left under its name.
#include "pack/pack.h"

#include "platform/platform.h"

#include <cstdio>
#include <unistd.h>

namespace pack {

std::string writeFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::string passing = path + ".XXXXXX";
    int fd = createTemporaryFile(passing);
    if (fd < 0)
        return systemError("cannot write beside " + path);
    bool written = writeAll(fd, bytes.data(), bytes.size());
    std::string problem = written ? "" : systemError("cannot write " + passing);
    if (close(fd) != 0 && problem.empty())
        problem = systemError("cannot write " + passing);
    if (problem.empty() && !replaceFile(passing.c_str(), path.c_str()))
        problem = systemError("cannot rename " + passing + " to " + path);
    if (!problem.empty())
        std::remove(passing.c_str());
    return problem;
}

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::uint8_t chunk[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

}  // namespace pack
