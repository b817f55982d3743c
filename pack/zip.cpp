// The zip writer: stored or raw-deflated members (whichever is smaller), a fixed time stamp so that
// the same folder gives the same bytes, Unix modes so that programs stay executable when unpacked,
// and no member name that could land outside the folder it is unpacked into.
#include "pack/pack.h"

#include "pack/bytes.h"

#include <zlib.h>

namespace pack {

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersionNeeded = 20;  // 2.0: deflate
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 20;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the first date a zip holds
constexpr std::uint32_t kFileMode = 0100644;
constexpr std::uint32_t kProgramMode = 0100755;

// Raw deflate (no zlib header); empty when it does not pay.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out = compressed(bytes.data(), bytes.size(), -MAX_WBITS);
    if (out.size() >= bytes.size())
        return {};
    return out;
}

struct Written {
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t offset;
};

void putHeaderTail(std::vector<std::uint8_t>& out, const ArchiveMember& member, const Written& written)
{
    put16(out, kVersionNeeded);
    put16(out, 0);  // flags
    put16(out, written.method);
    put16(out, 0);  // time 00:00:00
    put16(out, kDosDate);
    put32(out, written.crc);
    put32(out, written.compressedSize);
    put32(out, static_cast<std::uint32_t>(member.bytes.size()));
    put16(out, static_cast<std::uint32_t>(member.name.size()));
    put16(out, 0);  // extra field
}

Written putMember(std::vector<std::uint8_t>& out, const ArchiveMember& member)
{
    std::vector<std::uint8_t> packed = deflated(member.bytes);
    const std::vector<std::uint8_t>& data = packed.empty() ? member.bytes : packed;
    Written written{packed.empty() ? kStored : kDeflated,
                    static_cast<std::uint32_t>(crc32(0L, member.bytes.data(), static_cast<uInt>(member.bytes.size()))),
                    static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(out.size())};
    put32(out, 0x04034b50);
    putHeaderTail(out, member, written);
    out.insert(out.end(), member.name.begin(), member.name.end());
    out.insert(out.end(), data.begin(), data.end());
    return written;
}

void putDirectoryEntry(std::vector<std::uint8_t>& out, const ArchiveMember& member, const Written& written)
{
    put32(out, 0x02014b50);
    put16(out, kMadeByUnix);
    putHeaderTail(out, member, written);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, (member.executable ? kProgramMode : kFileMode) << 16);
    put32(out, written.offset);
    out.insert(out.end(), member.name.begin(), member.name.end());
}

}  // namespace

std::string zipArchive(const std::vector<ArchiveMember>& members, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::string problem = unsafeMemberProblem(members);
    if (!problem.empty())
        return problem;
    std::vector<Written> written;
    for (const ArchiveMember& member : members)
        written.push_back(putMember(out, member));
    std::uint32_t directoryStart = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        putDirectoryEntry(out, members[i], written[i]);
    std::uint32_t directorySize = static_cast<std::uint32_t>(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return "";
}

}  // namespace pack
