// LWO2 envelopes (ENVL chunks): header values, keys and their spans.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Encodes an envelope as its index followed by sub-chunks: the optional header values, the keys,
// then the extras. Keys are written in the order given, without sorting by time.
static SubChunk spanSub(const Key& key)
{
    SubChunk span{makeId("SPAN"), {}, std::nullopt};
    putId(span.data, key.shape);
    for (float p : key.params) putF4(span.data, p);
    return span;
}

Chunk envlChunk(const Envelope& envelope)
{
    Chunk chunk{makeId("ENVL"), {}, std::nullopt};
    // The index must come first: lwo3EnvelopeForm reads its length from the first byte and parses
    // sub-chunks right after it.
    putVX(chunk.data, envelope.index);
    if (envelope.type) putSubChunk(chunk.data, u2Sub(makeId("TYPE"), *envelope.type));
    if (!envelope.name.empty()) putSubChunk(chunk.data, s0Sub(makeId("NAME"), envelope.name));
    if (envelope.preBehavior) putSubChunk(chunk.data, u2Sub(makeId("PRE "), *envelope.preBehavior));
    if (envelope.postBehavior) putSubChunk(chunk.data, u2Sub(makeId("POST"), *envelope.postBehavior));
    for (const Key& key : envelope.keys) {
        SubChunk keySub{makeId("KEY "), {}, std::nullopt};
        putF4(keySub.data, key.time);
        putF4(keySub.data, key.value);
        putSubChunk(chunk.data, keySub);
        // The span directly follows the key it belongs to, since it carries no key number of its
        // own.
        if (key.shape != 0) putSubChunk(chunk.data, spanSub(key));
    }
    putSubChunks(chunk.data, envelope.extra);
    return chunk;
}

}  // namespace lwo
