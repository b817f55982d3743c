// Outputs written whole through the platform's writer (under a passing name beside them, renamed
// over them when complete, so that no partial package is ever left under its name), with the
// pack's message for the step that failed.
#include "pack/pack.h"

#include "platform/platform.h"

namespace pack {

std::string writeFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::string passing;
    switch (writeWholeFile(path, bytes.data(), bytes.size(), &passing)) {
    case WholeWrite::Written:
        return "";
    case WholeWrite::CannotCreate:
        return systemError("cannot write beside " + path);
    case WholeWrite::CannotWrite:
        return systemError("cannot write " + passing);
    case WholeWrite::CannotRename:
        break;
    }
    return systemError("cannot rename " + passing + " to " + path);
}

}  // namespace pack
