// LWO2 image clips (CLIP chunks) and their source sub-chunks.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Encodes a clip as its index, then its one source sub-chunk, then the remaining sub-chunks in the
// order given; the source makers below build what goes into Clip::source.
Chunk clipChunk(const Clip& clip)
{
    Chunk chunk{makeId("CLIP"), {}, std::nullopt};
    putI4(chunk.data, clip.index);
    putSubChunk(chunk.data, clip.source);
    putSubChunks(chunk.data, clip.subChunks);
    return chunk;
}

SubChunk stillSource(const std::string& file) { return s0Sub(makeId("STIL"), file); }

SubChunk sequenceSource(uint8_t digits, uint8_t flags, int16_t offset, int16_t start,
                        int16_t end, const std::string& prefix, const std::string& suffix)
{
    SubChunk sub{makeId("ISEQ"), {}, std::nullopt};
    putU1(sub.data, digits);
    putU1(sub.data, flags);
    putI2(sub.data, offset);
    // These two zero bytes keep start at byte 6 and end at byte 8, with the prefix string
    // following at byte 10.
    putU2(sub.data, 0);
    putI2(sub.data, start);
    putI2(sub.data, end);
    putS0(sub.data, prefix);
    putS0(sub.data, suffix);
    return sub;
}

Clip stillClip(int32_t index, const std::string& file) { return Clip{index, stillSource(file), {}}; }

}  // namespace lwo
