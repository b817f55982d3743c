// LWO3 surfaces: the node graph that holds a surface's look (a Standard material node wired
// into the Surface node's Material input) and the FORM SURF around it.
#include "tools/lwowriter/lwowriter.h"

#include <cstring>

namespace lwo {

namespace {

// An attribute of the Standard node, as LightWave lists them.
struct StandardAttribute {
    const char* name;
    uint32_t values;     // the LWO2 sub-chunk whose values it holds; 0 for none
    uint32_t channel;    // the texture channel whose layers it carries; 0 for none
    // Also sets the value type (3 gives "vparam3", otherwise "vparam") and the least size a
    // sub-chunk needs to be used: 12 bytes for 3, 4 bytes for 1.
    int count;           // 1, or 3 for a vector
    float fallback[3];   // the reader's default for a surface without the sub-chunk
    const char* format;
};

// The row order is the order of the entries in the node. A BUMP sub-chunk and the layers of the
// BUMP channel go to different rows: the value to "Bump Height", the textures to "Bump". A new row
// with a values id also takes that sub-chunk out of the plain SURF children, through heldByNode.
const StandardAttribute kStandard[] = {
    {"Color", makeId("COLR"), makeId("COLR"), 3, {0.78431f, 0.78431f, 0.78431f}, "Color"},
    {"Luminosity", makeId("LUMI"), makeId("LUMI"), 1, {0}, "Percent"},
    {"Diffuse", makeId("DIFF"), makeId("DIFF"), 1, {1}, "Percent"},
    {"Specular", makeId("SPEC"), makeId("SPEC"), 1, {0}, "Percent"},
    {"Glossiness", makeId("GLOS"), makeId("GLOS"), 1, {0.4f}, "Percent"},
    {"Reflection", makeId("REFL"), makeId("REFL"), 1, {0}, "Percent"},
    {"Transparency", makeId("TRAN"), makeId("TRAN"), 1, {0}, "Percent"},
    {"Refraction Index", makeId("RIND"), makeId("RIND"), 1, {1}, "Float"},
    {"Refraction Blur", 0, 0, 1, {0}, "Percent"},
    {"Translucency", makeId("TRNL"), makeId("TRNL"), 1, {0}, "Percent"},
    {"Color Highlight", makeId("CLRH"), 0, 1, {0}, "Percent"},
    {"Color Filter", makeId("CLRF"), 0, 1, {0}, "Percent"},
    {"Diffuse Sharpness", makeId("SHRP"), 0, 1, {0}, "Percent"},
    {"Bump", 0, makeId("BUMP"), 3, {0, 0, 0}, "Float"},
    {"Bump Height", makeId("BUMP"), 0, 1, {1}, "Percent"},
};

Chunk s0Chunk(uint32_t id, const std::string& text)
{
    Chunk chunk{id, {}, std::nullopt};
    putS0(chunk.data, text);
    return chunk;
}

Chunk u4Chunk(uint32_t id, uint32_t value)
{
    Chunk chunk{id, {}, std::nullopt};
    putU4(chunk.data, value);
    return chunk;
}

// Reads a big-endian float: 3F 80 00 00 becomes the bits 0x3F800000, which is 1.0. There is no
// bounds check, so the caller must make sure that offset + 4 bytes exist; standardAttribute does
// so with its size test.
float f4At(const Bytes& data, size_t offset)
{
    const uint8_t* b = data.data() + offset;
    uint32_t bits = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Tells lwo3SurfaceForm which sub-chunks to leave out because the Standard node's rows already
// cover them, so that a value is not written twice.
bool heldByNode(uint32_t id)
{
    for (const StandardAttribute& a : kStandard)
        if (a.values == id) return true;
    return false;
}

// A BLOK's header type (IMAP, PROC, GRAD, SHDR) and its CHAN (0 without one).
void blockKind(const SubChunk& blok, uint32_t* type, uint32_t* channel)
{
    *type = 0;
    *channel = 0;
    // The block's first sub-chunk is its header, and the header's own data is an ordinal string
    // followed by further sub-chunks. CHAN is looked for in there, not among the block's later
    // sub-chunks.
    std::vector<SubChunk> subs = parseSubChunks(blok.data);
    if (subs.empty()) return;
    *type = subs[0].id;
    size_t ordinal = 0;
    while (ordinal < subs[0].data.size() && subs[0].data[ordinal] != 0) ++ordinal;
    // Steps over the string's zero byte and the pad byte that keeps the length even. A one-byte
    // ordinal moves from 1 to 2 (no pad), a two-byte one from 2 to 4 (zero and pad). Without the
    // pad the parse below would start one byte off.
    ordinal += 1 + (ordinal + 1) % 2;
    for (const SubChunk& sub : parseSubChunks(subs[0].data, ordinal))
        if (sub.id == makeId("CHAN") && sub.data.size() >= 4)
            *channel = uint32_t(sub.data[0]) << 24 | uint32_t(sub.data[1]) << 16 | uint32_t(sub.data[2]) << 8 |
                       sub.data[3];
}

// A SHDR block fails this test, so it is not placed among an attribute's textures even if its
// channel matches.
bool isTextureBlock(uint32_t type)
{
    return type == makeId("IMAP") || type == makeId("PROC") || type == makeId("GRAD");
}

// The attribute's values: the surface's last sub-chunk of its kind (a later one overrides, as
// the reader takes them), else the reader's default.
NodeAttribute standardAttribute(const StandardAttribute& a, const Surface& surface)
{
    NodeAttribute attribute;
    attribute.name = a.name;
    attribute.format = a.format;
    attribute.valueType = a.count == 3 ? "vparam3" : "vparam";
    const SubChunk* given = nullptr;
    // The loop runs on without a break so that the last match wins. The size test keeps f4At
    // inside the data; it allows longer data, since an envelope index may follow the values.
    for (const SubChunk& sub : surface.subChunks)
        if (a.values != 0 && sub.id == a.values && sub.data.size() >= size_t(4 * a.count)) given = &sub;
    for (int i = 0; i < a.count; ++i) attribute.values.push_back(given ? f4At(given->data, 4 * i) : a.fallback[i]);
    // Unlike the values, layers do not override one another: each texture block of this channel is
    // kept, in the surface's order.
    for (const SubChunk& sub : surface.subChunks) {
        uint32_t type, channel;
        // The test for channel 0 matters because blockKind also reports 0 for a block without
        // CHAN; such a block would otherwise match the rows that carry no textures.
        if (sub.id != makeId("BLOK") || a.channel == 0) continue;
        blockKind(sub, &type, &channel);
        if (isTextureBlock(type) && channel == a.channel) attribute.textures.push_back(lwo3Child(sub));
    }
    return attribute;
}

// Builds one ENTR: name, flag, format tag, then an outer VALU that holds the type string, an inner
// VALU with the count and numbers, and a TXTR form when there are textures.
Chunk entryForm(const NodeAttribute& attribute)
{
    Bytes numbers;
    // A declaredCount replaces the real number of values in the count field only; the numbers
    // written below stay the same.
    putU4(numbers, attribute.declaredCount.value_or(uint32_t(attribute.values.size())));
    for (double v : attribute.values) {
        // The values go out as 64-bit doubles, high half first: 1.0 is written as 3FF00000, then
        // 00000000. The copy through memcpy reads the bits without breaking the aliasing rules.
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        putU4(numbers, uint32_t(bits >> 32));
        putU4(numbers, uint32_t(bits));
    }
    Bytes type;
    putS0(type, attribute.valueType);
    std::vector<Chunk> value = {blankChunk(type), formChunk(makeId("VALU"), {blankChunk(numbers)})};
    if (!attribute.textures.empty()) value.push_back(formChunk(makeId("TXTR"), attribute.textures));
    Chunk tag{makeId("TAG "), {}, std::nullopt};
    putS0(tag.data, "FORMAT");
    putS0(tag.data, attribute.format);
    return formChunk(makeId("ENTR"), {s0Chunk(makeId("NAME"), attribute.name), u4Chunk(makeId("FLAG"), 0), tag,
                                      formChunk(makeId("VALU"), value)});
}

// NDTA: the attributes nest in SATR, META and ADAT, as LightWave writes them.
Chunk nodeData(const Node& node)
{
    std::vector<Chunk> children;
    // A node without attributes, such as the Surface node of standardGraph, gets no SATR at all,
    // and its NDTA holds just the extra data.
    if (!node.attributes.empty()) {
        std::vector<Chunk> entries;
        for (const NodeAttribute& attribute : node.attributes) entries.push_back(entryForm(attribute));
        // ENUM has to agree with the number of ENTR forms in ADAT, so it is taken from the
        // finished list.
        Chunk meta = formChunk(makeId("META"), {u4Chunk(makeId("VERS"), 1),
                                                u4Chunk(makeId("ENUM"), uint32_t(entries.size())),
                                                formChunk(makeId("ADAT"), entries)});
        children.push_back(formChunk(makeId("SATR"), {meta}));
    }
    children.insert(children.end(), node.extraData.begin(), node.extraData.end());
    return formChunk(makeId("NDTA"), children);
}

// NTAG: the type again, the name, the editor's position and mode, the data.
Chunk nodeTag(const Node& node)
{
    // The position is fixed, so the nodes of a graph all sit at the same place in the editor.
    Chunk position{makeId("NCRD"), {}, std::nullopt};
    putI4(position.data, 40);
    putI4(position.data, 20);
    return formChunk(makeId("NTAG"), {s0Chunk(makeId("NRNM"), node.type), s0Chunk(makeId("NNME"), node.name),
                                      position, u4Chunk(makeId("NMOD"), 0), nodeData(node)});
}

}  // namespace

// Builds the default graph: one attribute per row of kStandard, whether the surface has the
// sub-chunk or not, and one connection.
NodeGraph standardGraph(const Surface& surface)
{
    // The connection below finds this node by its name, not by its type or position, so "Standard
    // (1)" must be the same text in both places.
    Node standard{"Standard", "Standard (1)", {}, {}};
    for (const StandardAttribute& a : kStandard) standard.attributes.push_back(standardAttribute(a, surface));
    return NodeGraph{{Node{"Surface", "Surface", {}, {}}, standard},
                     {Connection{"Surface", "Material", "Standard (1)", "Material"}}};
}

Chunk nodeGraphForm(const NodeGraph& graph)
{
    Chunk location{makeId("NLOC"), {}, std::nullopt};
    putF4(location.data, 0);
    putF4(location.data, 0);
    Chunk zoom{makeId("NZOM"), {}, std::nullopt};
    putF4(zoom.data, 1);
    Chunk state{makeId("NSTA"), {}, std::nullopt};
    putU2(state.data, 0);
    std::vector<Chunk> nodes;
    // A node is two neighbouring chunks, NSRV with its type and then NTAG with its contents. They
    // are tied together by order alone, so nothing may come between them.
    for (const Node& node : graph.nodes) {
        nodes.push_back(s0Chunk(makeId("NSRV"), node.type));
        nodes.push_back(nodeTag(node));
    }
    std::vector<Chunk> children = {formChunk(makeId("NROT"), {location, zoom, state}), u4Chunk(makeId("NVER"), 0),
                                   formChunk(makeId("NNDS"), nodes)};
    for (const Connection& c : graph.connections)
        children.push_back(formChunk(makeId("NCON"), {s0Chunk(makeId("INME"), c.inputNode),
                                                      s0Chunk(makeId("IINM"), c.inputName),
                                                      s0Chunk(makeId("IINN"), c.outputNode),
                                                      s0Chunk(makeId("IONM"), c.outputName)}));
    return formChunk(makeId("NODS"), children);
}

// Sub-chunks covered by kStandard are left out whatever graph is passed in, so a caller with its
// own graph must put those values, and the surface's texture blocks, into its nodes.
Chunk lwo3SurfaceForm(const Surface& surface, const NodeGraph& graph)
{
    Bytes names;
    putS0(names, surface.name);
    putS0(names, surface.sourceName);
    std::vector<Chunk> children = {blankChunk(names)};
    // What the node does not hold, such as SIDE or ALPH, stays a direct child of the SURF form, in
    // its original order.
    for (const SubChunk& sub : surface.subChunks) {
        if (heldByNode(sub.id) || sub.id == makeId("BLOK")) continue;
        children.push_back(lwo3Child(sub));
    }
    children.push_back(u4Chunk(makeId("VERS"), 0x06a4));
    children.push_back(nodeGraphForm(graph));
    children.push_back(formChunk(makeId("SSHA"), {blankChunk([] {
        Bytes integrator;
        putS0(integrator, "Photoreal Integrator");
        return integrator;
    }())}));
    return formChunk(makeId("SURF"), children);
}

Chunk lwo3SurfaceForm(const Surface& surface) { return lwo3SurfaceForm(surface, standardGraph(surface)); }

}  // namespace lwo
