// Files written whole (under a new name beside the target, renamed over it once complete; the
// system's reason kept when a step fails) and read whole within a size limit.
#include "platform/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Moves whole buffers between memory and disk. writeWholeFile goes through create, writeAll, close
// and replaceFile in that order and stops at the first step that fails, while both readWholeFile
// overloads share one template loop. The cause of a failure travels in errno, so cleanup must not
// disturb it before a caller turns it into text with systemError.
bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const auto written = write(fd, bytes, size);
        // An interrupted write took no bytes, so the pointer and the size still fit for another
        // try.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // write may take less than it was offered: if 4 of 10 bytes go out, the next round starts
        // at byte 4 with 6 left.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

namespace {

// Removes the unfinished file, keeping the errno of the step that failed.
WholeWrite abandon(const std::string& temporary, WholeWrite failure)
{
    const int reason = errno;
    std::remove(temporary.c_str());
    errno = reason;
    return failure;
}

// Reads into text or bytes alike.
template <typename Container>
WholeFile readWhole(const std::string& path, std::size_t maxBytes, Container& out)
{
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return WholeFile::CannotOpen;
    char buffer[1 << 16];
    WholeFile result = WholeFile::Read;
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        // Tested before the append, so out never grows past maxBytes and a file of exactly that
        // size passes. With a limit of 100,000, a first chunk of 65,536 is kept and a second full
        // one is refused.
        if (out.size() + got > maxBytes) {
            result = WholeFile::TooLarge;
            break;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart.
    if (result == WholeFile::Read && std::ferror(file))
        result = WholeFile::CannotRead;
    std::fclose(file);
    return result;
}

}  // namespace

WholeWrite writeWholeFile(const std::string& path, const void* data, std::size_t size, std::string* temporary)
{
    std::string passing = path + ".XXXXXX";
    const int fd = createTemporaryFile(passing);
    if (temporary)
        *temporary = passing;
    if (fd < 0)
        return WholeWrite::CannotCreate;
    if (!writeAll(fd, data, size)) {
        // close may overwrite errno, so the reason of the failed write is put back before abandon
        // reads it.
        const int reason = errno;
        close(fd);
        errno = reason;
        return abandon(passing, WholeWrite::CannotWrite);
    }
    // Some file systems report a failed write as late as close, so it is checked before the rename
    // touches the target.
    if (close(fd) != 0)
        return abandon(passing, WholeWrite::CannotWrite);
    if (!replaceFile(passing.c_str(), path.c_str()))
        return abandon(passing, WholeWrite::CannotRename);
    return WholeWrite::Written;
}

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text)
{
    return readWhole(path, maxBytes, text);
}

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    return readWhole(path, maxBytes, bytes);
}
