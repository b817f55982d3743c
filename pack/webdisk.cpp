// The web disk: the show folder as one file that the page fetches and writes into the browser's
// file system before the show starts. Little-endian throughout:
//   "ZELVADSK", u32 version (1), u32 member count,
//   per member: u16 name length, the name (relative, slashes forward), u32 size,
//   then the members' bytes in the same order.
// Names are relative and never climb: the writer refuses, and the reader rejects, any other.
#include "pack/pack.h"

#include "pack/bytes.h"

#include <cstring>

namespace pack {

namespace {

constexpr char kMagic[] = "ZELVADSK";
constexpr std::size_t kMagicSize = 8;
constexpr std::uint32_t kVersion = 1;

// Reads from a buffer that says when it runs out.
struct Cursor {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool take(std::size_t count, const std::uint8_t*& where)
    {
        if (count > size - at)
            return false;
        where = data + at;
        at += count;
        return true;
    }
    bool u16(std::uint32_t& value)
    {
        const std::uint8_t* p = nullptr;
        if (!take(2, p))
            return false;
        value = p[0] | (p[1] << 8);
        return true;
    }
    bool u32(std::uint32_t& value)
    {
        std::uint32_t low = 0, high = 0;
        if (!u16(low) || !u16(high))
            return false;
        value = low | (high << 16);
        return true;
    }
};

bool readIndex(Cursor& cursor, std::vector<ArchiveMember>& members, std::vector<std::uint32_t>& sizes)
{
    const std::uint8_t* magic = nullptr;
    std::uint32_t version = 0, count = 0;
    if (!cursor.take(kMagicSize, magic) || std::memcmp(magic, kMagic, kMagicSize) != 0)
        return false;
    if (!cursor.u32(version) || version != kVersion || !cursor.u32(count))
        return false;
    // Each index entry takes at least 6 bytes: a count beyond that is a damaged file.
    if (count > (cursor.size - cursor.at) / 6)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0, size = 0;
        const std::uint8_t* name = nullptr;
        if (!cursor.u16(length) || !cursor.take(length, name) || !cursor.u32(size))
            return false;
        members.push_back({std::string(reinterpret_cast<const char*>(name), length), {}, false});
        if (!safeMemberName(members.back().name))
            return false;
        sizes.push_back(size);
    }
    return true;
}

}  // namespace

std::string webDisk(const std::vector<ArchiveMember>& members, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::string problem = unsafeMemberProblem(members);
    if (!problem.empty())
        return problem;
    out.assign(kMagic, kMagic + kMagicSize);
    put32(out, kVersion);
    put32(out, static_cast<std::uint32_t>(members.size()));
    for (const ArchiveMember& member : members) {
        put16(out, static_cast<std::uint32_t>(member.name.size()));
        out.insert(out.end(), member.name.begin(), member.name.end());
        put32(out, static_cast<std::uint32_t>(member.bytes.size()));
    }
    for (const ArchiveMember& member : members)
        out.insert(out.end(), member.bytes.begin(), member.bytes.end());
    return "";
}

bool readWebDisk(const std::uint8_t* data, std::size_t size, std::vector<ArchiveMember>& members)
{
    members.clear();
    Cursor cursor{data, size};
    std::vector<std::uint32_t> sizes;
    bool read = readIndex(cursor, members, sizes);
    for (std::size_t i = 0; read && i < members.size(); ++i) {
        const std::uint8_t* bytes = nullptr;
        read = cursor.take(sizes[i], bytes);
        if (read)
            members[i].bytes.assign(bytes, bytes + sizes[i]);
    }
    read = read && cursor.at == size;
    if (!read)
        members.clear();
    return read;
}

}  // namespace pack
