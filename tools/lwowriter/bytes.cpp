// Big-endian values, chunks and sub-chunks appended to a byte stream, and the stream written as a
// file.
#include "tools/lwowriter/lwowriter.h"

#include "platform/platform.h"

#include <cstring>

namespace lwo {

// Encodes values, sub-chunks and chunks by appending to a byte vector, most significant byte
// first. The wider writers reduce to putU2 and putU4, and the sub-chunk makers use them to fill a
// SubChunk's data. putSubChunk and putChunk then add the header and padding, and formBytes wraps
// finished chunks into a file image that writeFile stores. Sizes are taken from the data at the
// moment of writing, so a chunk's data must be complete before it is appended.
void putU1(Bytes& out, uint8_t v) { out.push_back(v); }

// Grows the stream once per value: generated cities write tens of millions of values.
void putU2(Bytes& out, uint16_t v)
{
    size_t at = out.size();
    out.resize(at + 2);
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

// The cast keeps the two's-complement bits: -2 becomes 0xFFFE and is written as FF FE.
void putI2(Bytes& out, int16_t v) { putU2(out, uint16_t(v)); }

void putU4(Bytes& out, uint32_t v)
{
    size_t at = out.size();
    out.resize(at + 4);
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

void putI4(Bytes& out, int32_t v) { putU4(out, uint32_t(v)); }

void putF4(Bytes& out, float v)
{
    uint32_t bits;
    // Copies the bit pattern without converting the value, so 1.0f is written as 3F 80 00 00.
    std::memcpy(&bits, &v, 4);
    putU4(out, bits);
}

void putVec3(Bytes& out, Vec3 v)
{
    putF4(out, v.x);
    putF4(out, v.y);
    putF4(out, v.z);
}

void putId(Bytes& out, uint32_t id) { putU4(out, id); }

void putVX(Bytes& out, uint32_t v)
{
    // A first byte of 0xFF marks the long form, so the short form must stop at 0xFEFF. The value
    // 0xFF00 is written as FF 00 FF 00.
    if (v < 0xFF00) {
        putU2(out, uint16_t(v));
        return;
    }
    putVX4(out, v);
}

void putVX4(Bytes& out, uint32_t v) { putU4(out, 0xFF000000u | (v & 0xFFFFFFu)); }

void putS0(Bytes& out, const std::string& s)
{
    putRawString(out, s);
    out.push_back(0);
    // The zero byte counts towards the length: "ab" takes 3 bytes and gets a pad, "abc" takes 4
    // and gets none.
    if ((s.size() + 1) % 2 != 0) out.push_back(0);
}

void putRawString(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

void putBytes(Bytes& out, const Bytes& data) { out.insert(out.end(), data.begin(), data.end()); }

void setU2At(Bytes& out, size_t offset, uint16_t v)
{
    // at() throws std::out_of_range for an offset past the end, so patching never grows the
    // stream.
    out.at(offset) = uint8_t(v >> 8);
    out.at(offset + 1) = uint8_t(v);
}

void setU4At(Bytes& out, size_t offset, uint32_t v)
{
    setU2At(out, offset, uint16_t(v >> 16));
    setU2At(out, offset + 2, uint16_t(v));
}

void putSubChunk(Bytes& out, const SubChunk& sub)
{
    putId(out, sub.id);
    putU2(out, sub.declaredSize ? *sub.declaredSize : uint16_t(sub.data.size()));
    putBytes(out, sub.data);
    // The pad follows the real data length, even when declaredSize says otherwise, and is not
    // counted in the size written.
    if (sub.data.size() % 2 != 0) out.push_back(0);
}

void putSubChunks(Bytes& out, const std::vector<SubChunk>& subs)
{
    for (const SubChunk& sub : subs) putSubChunk(out, sub);
}

void putChunk(Bytes& out, const Chunk& chunk)
{
    putId(out, chunk.id);
    putU4(out, chunk.declaredSize ? *chunk.declaredSize : uint32_t(chunk.data.size()));
    putBytes(out, chunk.data);
    if (chunk.data.size() % 2 != 0) out.push_back(0);
}

Bytes formBytes(uint32_t formType, const std::vector<Chunk>& chunks)
{
    // Adds up the bytes putChunk will really write, ignoring declaredSize. One chunk with 3 data
    // bytes gives 12 + 8 + 3 + 1 = 24, and the FORM size is then 16, as it leaves out the ID and
    // the size field themselves.
    size_t total = 12;
    for (const Chunk& chunk : chunks) total += 8 + chunk.data.size() + chunk.data.size() % 2;
    Bytes out;
    out.reserve(total);
    putId(out, makeId("FORM"));
    putU4(out, uint32_t(total - 8));
    putId(out, formType);
    for (const Chunk& chunk : chunks) putChunk(out, chunk);
    return out;
}

SubChunk rawSub(uint32_t id, Bytes data) { return SubChunk{id, std::move(data), std::nullopt}; }

SubChunk u2Sub(uint32_t id, uint16_t v)
{
    SubChunk sub{id, {}, std::nullopt};
    putU2(sub.data, v);
    return sub;
}

SubChunk i2Sub(uint32_t id, int16_t v) { return u2Sub(id, uint16_t(v)); }

SubChunk u4Sub(uint32_t id, uint32_t v)
{
    SubChunk sub{id, {}, std::nullopt};
    putU4(sub.data, v);
    return sub;
}

SubChunk vxSub(uint32_t id, uint32_t v)
{
    SubChunk sub{id, {}, std::nullopt};
    putVX(sub.data, v);
    return sub;
}

SubChunk f4Sub(uint32_t id, float v)
{
    SubChunk sub{id, {}, std::nullopt};
    putF4(sub.data, v);
    return sub;
}

SubChunk s0Sub(uint32_t id, const std::string& s)
{
    SubChunk sub{id, {}, std::nullopt};
    putS0(sub.data, s);
    return sub;
}

SubChunk floatEnvSub(uint32_t id, float v, uint32_t envelope)
{
    SubChunk sub = f4Sub(id, v);
    // The envelope index is written even when it is 0, so the data is then 6 bytes long.
    putVX(sub.data, envelope);
    return sub;
}

SubChunk vec3Sub(uint32_t id, Vec3 v)
{
    SubChunk sub{id, {}, std::nullopt};
    putVec3(sub.data, v);
    return sub;
}

SubChunk vec3EnvSub(uint32_t id, Vec3 v, uint32_t envelope)
{
    SubChunk sub = vec3Sub(id, v);
    putVX(sub.data, envelope);
    return sub;
}

bool writeFile(const std::string& path, const Bytes& data)
{
    return writeWholeFile(path, data.data(), data.size()) == WholeWrite::Written;
}

}  // namespace lwo
