// libFuzzer target for the web-disk reader: any bytes are read back as a disk; a disk that reads
// writes again to the very same bytes (the reader takes no name the writer refuses).
#include "pack/pack.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<pack::ArchiveMember> members;
    if (pack::readWebDisk(data, size, members)) {
        std::vector<std::uint8_t> again;
        if (!pack::webDisk(members, again).empty() || again.size() != size ||
            !std::equal(again.begin(), again.end(), data))
            std::abort();
    }
    return 0;
}
