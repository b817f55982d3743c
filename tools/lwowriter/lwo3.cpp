// LWO3 nesting: forms and blank chunks, LWO2 sub-chunks converted to LWO3 children, and the
// clip and envelope forms.
#include "tools/lwowriter/lwowriter.h"

#include <algorithm>

namespace lwo {

namespace {

uint32_t idAt(const Bytes& data, size_t offset)
{
    return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 |
           data[offset + 3];
}

// The bytes of the values of a sub-chunk that carries an envelope index after them; 0 for
// sub-chunks of other kinds.
size_t valueBytes(uint32_t id)
{
    struct Layout {
        uint32_t id;
        size_t bytes;
    };
    static const Layout layouts[] = {
        {makeId("OPAC"), 6},  {makeId("CNTR"), 12}, {makeId("SIZE"), 12}, {makeId("ROTA"), 12},
        {makeId("FALL"), 14}, {makeId("WRPW"), 4},  {makeId("WRPH"), 4},  {makeId("STCK"), 4},
        {makeId("TAMP"), 4},  {makeId("CONT"), 4},  {makeId("BRIT"), 4},  {makeId("SATR"), 4},
        {makeId("HUE "), 4},  {makeId("GAMM"), 4},
    };
    for (const Layout& layout : layouts)
        if (layout.id == id) return layout.bytes;
    return 0;
}

// The length of the S0 at the start of data, its pad byte included.
size_t s0Length(const Bytes& data)
{
    size_t length = 0;
    while (length < data.size() && data[length] != 0) ++length;
    return length + 1 + (length + 1) % 2;
}

std::vector<Chunk> lwo3Children(const std::vector<SubChunk>& subs)
{
    std::vector<Chunk> children;
    for (const SubChunk& sub : subs) children.push_back(lwo3Child(sub));
    return children;
}

// A block's header (IMAP, PROC, GRAD, SHDR): the ordinal, then its sub-chunks.
Chunk headerForm(const SubChunk& header)
{
    size_t ordinal = std::min(s0Length(header.data), header.data.size());
    std::vector<Chunk> children = {blankChunk(Bytes(header.data.begin(), header.data.begin() + long(ordinal)))};
    for (const Chunk& child : lwo3Children(parseSubChunks(header.data, ordinal))) children.push_back(child);
    return formChunk(header.id, children);
}

Chunk blockForm(const SubChunk& blok)
{
    std::vector<SubChunk> subs = parseSubChunks(blok.data);
    std::vector<Chunk> children;
    for (size_t i = 0; i < subs.size(); ++i) children.push_back(i == 0 ? headerForm(subs[i]) : lwo3Child(subs[i]));
    return formChunk(makeId("BLOK"), children);
}

}  // namespace

Chunk formChunk(uint32_t type, const std::vector<Chunk>& children)
{
    Chunk form{makeId("FORM"), {}, std::nullopt};
    putId(form.data, type);
    for (const Chunk& child : children) putChunk(form.data, child);
    return form;
}

Chunk blankChunk(Bytes data) { return Chunk{kBlankId, std::move(data), std::nullopt}; }

// Written from the outside in: each level's size is known from the depth below it.
Chunk nestedForms(uint32_t type, size_t depth)
{
    Chunk form{makeId("FORM"), {}, std::nullopt};
    form.data.reserve(depth * 12);
    putId(form.data, type);
    for (size_t level = 1; level < depth; ++level) {
        putId(form.data, makeId("FORM"));
        putU4(form.data, uint32_t(4 + 12 * (depth - 1 - level)));
        putId(form.data, type);
    }
    return form;
}

std::vector<SubChunk> parseSubChunks(const Bytes& data, size_t offset)
{
    std::vector<SubChunk> subs;
    while (offset + 6 <= data.size()) {
        uint32_t id = idAt(data, offset);
        size_t size = size_t(data[offset + 4]) << 8 | data[offset + 5];
        size_t start = offset + 6;
        size_t end = std::min(start + size, data.size());
        subs.push_back(SubChunk{id, Bytes(data.begin() + long(start), data.begin() + long(end)), std::nullopt});
        offset = start + size + size % 2;
    }
    return subs;
}

Chunk lwo3Child(const SubChunk& sub)
{
    if (sub.id == makeId("BLOK")) return blockForm(sub);
    if (sub.id == makeId("TMAP")) return formChunk(sub.id, lwo3Children(parseSubChunks(sub.data)));
    if (size_t values = valueBytes(sub.id)) {
        size_t kept = std::min(values, sub.data.size());
        return formChunk(sub.id, {blankChunk(Bytes(sub.data.begin(), sub.data.begin() + long(kept)))});
    }
    return Chunk{sub.id, sub.data, std::nullopt};
}

// The index, the source as a form of its kind, the flags LightWave writes, the rest.
Chunk lwo3ClipForm(const Clip& clip)
{
    Bytes index;
    putI4(index, clip.index);
    Bytes flags;
    putU4(flags, 0x80);
    std::vector<Chunk> children = {blankChunk(index), formChunk(clip.source.id, {blankChunk(clip.source.data)}),
                                   Chunk{makeId("FLAG"), flags, std::nullopt}};
    for (const Chunk& child : lwo3Children(clip.subChunks)) children.push_back(child);
    return formChunk(makeId("CLIP"), children);
}

// The LWO2 chunk's data is the VX index, then its sub-chunks.
Chunk lwo3EnvelopeForm(const Envelope& envelope)
{
    Chunk lwo2 = envlChunk(envelope);
    size_t indexBytes = lwo2.data.at(0) == 0xFF ? 4 : 2;
    std::vector<Chunk> children = {blankChunk(Bytes(lwo2.data.begin(), lwo2.data.begin() + long(indexBytes)))};
    for (const Chunk& child : lwo3Children(parseSubChunks(lwo2.data, indexBytes))) children.push_back(child);
    return formChunk(makeId("ENVL"), children);
}

}  // namespace lwo
