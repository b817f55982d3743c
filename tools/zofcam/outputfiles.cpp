// Files in and out through the platform's doors: an input read whole within a size limit; outputs
// written whole (under a temporary name beside their target, renamed over it once complete).
#include "tools/zofcam/zofcam.h"

#include "platform/platform.h"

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

bool writeOutputFile(const std::string& target, const std::string& bytes, std::string& error)
{
    if (writeWholeFile(target, bytes.data(), bytes.size()) == WholeWrite::Written)
        return true;
    error = systemError("cannot write " + target);
    return false;
}

}  // namespace zofcam
