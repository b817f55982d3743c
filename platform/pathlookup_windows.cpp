// Paths on Windows: its own file system already ignores letter case and takes backslashes, so a
// path is found as written or not at all; the lookup stays out of its way.
#include "platform/platform.h"

#include <sys/stat.h>

std::string findPathIgnoringCase(const char* path)
{
    struct stat info;
    if (!path || !*path || stat(path, &info) != 0)
        return {};
    return path;
}

std::string existingPath(const char* path)
{
    return findPathIgnoringCase(path);
}

FILE* openFound(const char* path, const char* mode)
{
    return path ? std::fopen(path, mode) : nullptr;
}
