// Files in and out: an input read whole within a size limit; outputs written under a
// temporary name beside their target and renamed over it only once complete.
#include "tools/zofcam/zofcam.h"

#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zofcam {

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error)
{
    switch (::readWholeFile(path, maxBytes, text)) {
    case WholeFile::Read:
        return true;
    case WholeFile::CannotOpen:
        error = systemError("cannot open " + path);
        return false;
    case WholeFile::TooLarge:
        error = path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    case WholeFile::CannotRead:
        break;
    }
    error = "cannot read " + path;
    return false;
}

bool writeTemporary(const std::string& target, const std::string& bytes, PendingFile& pending, std::string& error)
{
    std::string pattern = target + ".zofcam-XXXXXX";
    int fd = createTemporaryFile(pattern);
    if (fd < 0) {
        error = systemError("cannot write " + target);
        return false;
    }
    bool written = writeAll(fd, bytes.data(), bytes.size());
    int savedErrno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        unlink(pattern.c_str());
        errno = savedErrno;
        error = systemError("cannot write " + target);
        return false;
    }
    pending = {pattern, target};
    return true;
}

bool commitFile(PendingFile& pending, std::string& error)
{
    if (!replaceFile(pending.temporary.c_str(), pending.target.c_str())) {
        error = systemError("cannot write " + pending.target);
        discardFile(pending);
        return false;
    }
    pending.temporary.clear();
    return true;
}

void discardFile(PendingFile& pending)
{
    if (!pending.temporary.empty())
        unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

}  // namespace zofcam
