// Files written whole (every byte handed over, and the system's reason when one is not) and read
// whole within a size limit.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const auto written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text)
{
    text.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return WholeFile::CannotOpen;
    char buffer[1 << 16];
    WholeFile result = WholeFile::Read;
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        if (text.size() + got > maxBytes) {
            result = WholeFile::TooLarge;
            break;
        }
        text.append(buffer, got);
    }
    if (result == WholeFile::Read && std::ferror(file))
        result = WholeFile::CannotRead;
    std::fclose(file);
    return result;
}
