// Breaking finished files: finding chunks, rewriting declared sizes, cutting the stream.
#include "tools/lwowriter/lwowriter.h"

#include <algorithm>

namespace lwo {

// Finds chunks in a finished byte stream and patches or cuts it to make damaged variants. The
// setters overwrite size fields in place and move no data, so later walks by chunkSpans follow the
// changed sizes. u4At does no bounds check; its caller must ensure four readable bytes.
static uint32_t u4At(const Bytes& file, size_t offset)
{
    return uint32_t(file[offset]) << 24 | uint32_t(file[offset + 1]) << 16 |
           uint32_t(file[offset + 2]) << 8 | uint32_t(file[offset + 3]);
}

std::vector<ChunkSpan> chunkSpans(const Bytes& file)
{
    std::vector<ChunkSpan> spans;
    size_t offset = 12;
    while (offset + 8 <= file.size()) {
        // Only the header has to fit, so a span may declare more data than the file holds.
        ChunkSpan span{u4At(file, offset), offset, u4At(file, offset + 4)};
        spans.push_back(span);
        // Skips header, data and pad: size 5 at offset 12 leads to 12 + 8 + 5 + 1 = 26.
        offset += 8 + size_t(span.size) + span.size % 2;
    }
    return spans;
}

std::optional<ChunkSpan> findChunk(const Bytes& file, uint32_t id)
{
    for (const ChunkSpan& span : chunkSpans(file))
        if (span.id == id) return span;
    return std::nullopt;
}

std::optional<size_t> findId(const Bytes& file, uint32_t id, size_t from)
{
    const uint8_t key[4] = {uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    if (from >= file.size()) return std::nullopt;
    // Matches at any byte position, so a hit may lie inside a chunk's data.
    auto at = std::search(file.begin() + long(from), file.end(), key, key + 4);
    if (at == file.end()) return std::nullopt;
    return size_t(at - file.begin());
}

void setFormSize(Bytes& file, uint32_t size) { setU4At(file, 4, size); }

void setChunkSize(Bytes& file, const ChunkSpan& chunk, uint32_t size) { setU4At(file, chunk.offset + 4, size); }

Bytes truncated(const Bytes& file, size_t length)
{
    return Bytes(file.begin(), file.begin() + long(std::min(length, file.size())));
}

}  // namespace lwo
