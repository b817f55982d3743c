// Files written whole: every byte handed over, and the system's reason when one is not.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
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
