// The operating system's services on POSIX systems.
#include "platform/platform.h"
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

std::string currentDirectory()
{
    char directory[PATH_MAX];
    if (!getcwd(directory, sizeof directory))
        return "";
    return directory;
}

void startLogFiles()
{
}

void finishLogFiles()
{
}

// mkstemp makes the file private; the result gets the usual permissions.
int createTemporaryFile(std::string& pattern)
{
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return -1;
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        const int saved = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = saved;
        return -1;
    }
    return fd;
}

bool replaceFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}
