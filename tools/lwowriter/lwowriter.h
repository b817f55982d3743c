// Builds LightWave object files (LWO2, LWO3 and LWOB) as byte streams from plain descriptions,
// including deliberately broken variants, for test fixtures and generated demo content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lwo {

using Bytes = std::vector<uint8_t>;

// A four-character ID as a big-endian 32-bit value: makeId("FORM").
constexpr uint32_t makeId(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// ---------------------------------------------------------------------------------------------
// Primitive values, appended big-endian to a byte stream.

void putU1(Bytes& out, uint8_t v);
void putU2(Bytes& out, uint16_t v);
void putI2(Bytes& out, int16_t v);
void putU4(Bytes& out, uint32_t v);
void putI4(Bytes& out, int32_t v);
void putF4(Bytes& out, float v);
void putVec3(Bytes& out, Vec3 v);
void putId(Bytes& out, uint32_t id);
// Variable-length index: 2 bytes below 0xFF00, else 0xFF and 3 bytes (values up to 0xFFFFFF).
void putVX(Bytes& out, uint32_t v);
// Always the 4-byte form of a VX, also for small values (legal in the format).
void putVX4(Bytes& out, uint32_t v);
// Zero-terminated string padded to an even length (an empty string takes 2 bytes).
void putS0(Bytes& out, const std::string& s);
// The characters only: no zero byte, no pad (for broken strings).
void putRawString(Bytes& out, const std::string& s);
void putBytes(Bytes& out, const Bytes& data);

// Overwrites a value already in the stream (for patching sizes and indexes).
void setU2At(Bytes& out, size_t offset, uint16_t v);
void setU4At(Bytes& out, size_t offset, uint32_t v);

// ---------------------------------------------------------------------------------------------
// Chunks: a top-level chunk has a U4 size, a sub-chunk a U2 size; both get a pad byte when
// their data size is odd. `declaredSize` replaces the size written in the header (the data
// stays as given) to make a chunk lie about its length.

struct SubChunk {
    uint32_t id = 0;
    Bytes data;
    std::optional<uint16_t> declaredSize;
};

struct Chunk {
    uint32_t id = 0;
    Bytes data;
    std::optional<uint32_t> declaredSize;
};

void putSubChunk(Bytes& out, const SubChunk& sub);
void putSubChunks(Bytes& out, const std::vector<SubChunk>& subs);
void putChunk(Bytes& out, const Chunk& chunk);
// "FORM", the size of what follows, the form type (makeId("LWO2") or "LWOB"), then the chunks.
Bytes formBytes(uint32_t formType, const std::vector<Chunk>& chunks);

// Sub-chunk makers for common value layouts.
SubChunk rawSub(uint32_t id, Bytes data);
SubChunk u2Sub(uint32_t id, uint16_t v);
SubChunk i2Sub(uint32_t id, int16_t v);
SubChunk u4Sub(uint32_t id, uint32_t v);
SubChunk vxSub(uint32_t id, uint32_t v);
SubChunk f4Sub(uint32_t id, float v);
SubChunk s0Sub(uint32_t id, const std::string& s);
SubChunk floatEnvSub(uint32_t id, float v, uint32_t envelope = 0);   // F4, VX
SubChunk vec3Sub(uint32_t id, Vec3 v);                                // 3 F4
SubChunk vec3EnvSub(uint32_t id, Vec3 v, uint32_t envelope = 0);     // 3 F4, VX

// ---------------------------------------------------------------------------------------------
// LWO2 description.

constexpr uint32_t kNoTag = 0xFFFFFFFFu;

struct Polygon {
    std::vector<uint32_t> points;   // corner point indexes, relative to the layer's points
    uint16_t flags = 0;             // top six bits of the vertex-count word (e.g. 0x8000)
    uint32_t surface = kNoTag;      // tag index for PTAG SURF; kNoTag writes no entry
    uint32_t part = kNoTag;         // tag index for PTAG PART
    uint32_t smoothGroup = kNoTag;  // value for PTAG SMGP
};

// A VMAP (perPolygon false) or VMAD (true): entry i is points[i] (and polygons[i]) with the
// values values[i*dim .. i*dim+dim-1].
struct VertexMap {
    uint32_t type = makeId("TXUV");
    uint16_t dim = 2;
    std::string name;
    bool perPolygon = false;
    std::vector<uint32_t> points;
    std::vector<uint32_t> polygons;
    std::vector<float> values;
};

struct Layer {
    bool writeLayr = true;             // false: no LAYR chunk (geometry of the implicit first layer)
    uint16_t index = 0;
    uint16_t flags = 0;
    Vec3 pivot;
    std::string name;
    std::optional<uint16_t> parent;    // written after the name when set
    std::optional<std::vector<float>> bbox;   // six floats for a BBOX chunk
    uint32_t polygonType = makeId("FACE");
    std::vector<Vec3> points;
    std::vector<Polygon> polygons;
    std::vector<VertexMap> vmaps;      // VMAPs go before POLS, VMADs after PTAG
};

// A texture block (BLOK). `type` is the header sub-chunk ID (IMAP, PROC, GRAD, SHDR);
// `header` follows the ordinal inside it, `body` follows the header sub-chunk.
struct Block {
    uint32_t type = makeId("IMAP");
    std::string ordinal = "\x80";
    std::vector<SubChunk> header;
    std::vector<SubChunk> body;
};

// Texture placement (TMAP).
struct Mapping {
    Vec3 center;
    Vec3 size{1, 1, 1};
    Vec3 rotation;
    std::string refObject = "(none)";
    uint16_t coordSystem = 0;
};

// A usual image-map layer. Header: CHAN, ENAB, OPAC, AXIS; body: TMAP, PROJ, AXIS, IMAG,
// WRAP, WRPW, WRPH, VMAP (when uvMap is set), AAST, PIXB.
struct ImageMap {
    std::string ordinal = "\x80";
    uint32_t channel = makeId("COLR");
    uint16_t axis = 1;          // header AXIS
    std::optional<uint16_t> imageAxis;   // the image map's own AXIS; the header's when unset
    float opacity = 1;
    Mapping mapping;
    uint16_t projection = 0;    // 0 planar, 1 cylindrical, 2 spherical, 3 cubic, 4 front, 5 UV
    uint32_t clip = 0;
    float wrapWidth = 1;
    float wrapHeight = 1;
    std::string uvMap;
};

struct Surface {
    std::string name;
    std::string sourceName;
    std::vector<SubChunk> subChunks;   // in file order; see the makers below
};

// Source sub-chunk plus further sub-chunks (TIME, CONT, ... , IFLT).
struct Clip {
    int32_t index = 1;
    SubChunk source;
    std::vector<SubChunk> subChunks;
};

struct Key {
    float time = 0;
    float value = 0;
    uint32_t shape = 0;            // SPAN shape after this key; 0 writes no SPAN
    std::vector<float> params;
};

struct Envelope {
    uint32_t index = 1;
    std::optional<uint16_t> type;
    std::string name;
    std::optional<uint16_t> preBehavior;
    std::optional<uint16_t> postBehavior;
    std::vector<Key> keys;
    std::vector<SubChunk> extra;   // written after the keys
};

struct Object {
    std::vector<std::string> tags;
    std::vector<Layer> layers;
    std::vector<Surface> surfaces;
    std::vector<Clip> clips;
    std::vector<Envelope> envelopes;
};

// The chunks of an object in the usual LightWave order: TAGS; per layer LAYR, PNTS, BBOX,
// VMAP, POLS, PTAG (SURF, PART, SMGP), VMAD; then ENVL, CLIP, SURF. Empty parts are left out.
std::vector<Chunk> lwo2Chunks(const Object& object);
Bytes writeLwo2(const Object& object);

// Single chunk encoders (for hand-assembled files).
Chunk layrChunk(const Layer& layer);
Chunk pntsChunk(const std::vector<Vec3>& points);
Chunk polsChunk(const std::vector<Polygon>& polygons, uint32_t type = makeId("FACE"));
// PTAG of kind SURF/PART/SMGP from the polygons' fields; entries with kNoTag are left out.
Chunk ptagChunk(uint32_t kind, const std::vector<Polygon>& polygons);
Chunk tagsChunk(const std::vector<std::string>& tags);
Chunk vmapChunk(const VertexMap& map);
Chunk surfChunk(const Surface& surface);
Chunk clipChunk(const Clip& clip);
Chunk envlChunk(const Envelope& envelope);
Chunk bboxChunk(const std::vector<float>& six);

// Surface sub-chunks.
SubChunk colorSub(Vec3 rgb, uint32_t envelope = 0);          // COLR
SubChunk smoothingSub(float radians);                         // SMAN
SubChunk blockSub(const Block& block);                        // BLOK
Block imageMapBlock(const ImageMap& map);
Bytes mappingData(const Mapping& mapping);                    // the data of a TMAP sub-chunk
SubChunk mappingSub(const Mapping& mapping);                  // TMAP
// A procedural layer: header CHAN, ENAB, AXIS; body TMAP, AXIS, VALU, FUNC (name + data).
Block proceduralBlock(const std::string& ordinal, uint32_t channel, uint16_t axis,
                      const std::string& function, const Bytes& functionData,
                      const std::vector<float>& values);
// A gradient layer: header CHAN, ENAB, AXIS; body TMAP, PNAM, INAM, GRST, GREN, GRPT.
Block gradientBlock(const std::string& ordinal, uint32_t channel, uint16_t axis,
                    const std::string& parameter, float start, float end);
// A shader block: header ENAB (when `enabled` is set) ; body FUNC (name + data).
Block shaderBlock(const std::string& ordinal, std::optional<uint16_t> enabled,
                  const std::string& function, const Bytes& functionData);
// FUNC data: the S0 server name followed by its raw data.
SubChunk funcSub(const std::string& name, const Bytes& data);

// Clip sources.
SubChunk stillSource(const std::string& file);                                      // STIL
SubChunk sequenceSource(uint8_t digits, uint8_t flags, int16_t offset, int16_t start,
                        int16_t end, const std::string& prefix, const std::string& suffix);
Clip stillClip(int32_t index, const std::string& file);

// ---------------------------------------------------------------------------------------------
// Conveniences for building objects quickly (fixtures, generated scenes).

// Index of `name` in the tag table, appended when it is not there yet.
uint32_t tagIndex(Object& object, const std::string& name);
uint32_t addPoint(Layer& layer, Vec3 p);
// A polygon over existing points; returns its index.
uint32_t addPolygon(Layer& layer, std::vector<uint32_t> points, uint32_t surfaceTag);
// Four new points, one quad facing (p1 - p0) x (p3 - p0); returns the polygon index.
uint32_t addQuad(Layer& layer, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, uint32_t surfaceTag);
// An axis-aligned box of 8 shared points and 6 outward-facing quads; returns the first quad.
uint32_t addBox(Layer& layer, Vec3 min, Vec3 max, uint32_t surfaceTag);
// A per-point TXUV map named `name` holding planar coordinates of every point of the layer
// (axis 0 X, 1 Y, 2 Z), matching a planar image map with the same centre and size.
void addPlanarUVs(Layer& layer, const std::string& name, int axis, Vec3 center, Vec3 size);
// A surface with a colour and nothing else.
Surface plainSurface(const std::string& name, Vec3 rgb);
// A surface with a colour and one colour image-map layer on `clip`.
Surface imageMappedSurface(const std::string& name, Vec3 rgb, uint32_t clip,
                           uint16_t projection, uint16_t axis, Vec3 center, Vec3 size);

// ---------------------------------------------------------------------------------------------
// LWO3, as LightWave 2018 and later save objects: LWO2's geometry chunks, and clips, envelopes
// and surfaces as nested FORMs whose children carry 4-byte sizes, unnamed data in a chunk whose
// ID is four blanks. A surface's look is in a node graph. The same Object written as LWO2 and
// as LWO3 reads into equal Models, except for what LWO3 keeps elsewhere and this writer leaves
// out: shader blocks, and the envelope indexes of the values a node holds.

constexpr uint32_t kBlankId = makeId("    ");

// FORM, its size, the type, then the children (each with a U4 size).
Chunk formChunk(uint32_t type, const std::vector<Chunk>& children);
Chunk blankChunk(Bytes data);
// A chunk of `depth` FORMs of `type`, each holding the next (nesting without end, in effect).
Chunk nestedForms(uint32_t type, size_t depth);
// An LWO2 sub-chunk as LWO3 writes it: BLOK and TMAP as forms of their converted children
// (a block's header form holds its ordinal in a blank chunk); a value with an envelope (OPAC,
// CNTR, SIZE, ROTA, FALL, WRPW, WRPH, STCK, TAMP; a clip's CONT, BRIT, SATR, HUE, GAMM) as a
// form whose blank chunk holds the values without the envelope; anything else as it stands,
// with a 4-byte size.
Chunk lwo3Child(const SubChunk& sub);
// The sub-chunks (ID, U2 size, data, pad) of LWO2 data from `offset` on.
std::vector<SubChunk> parseSubChunks(const Bytes& data, size_t offset = 0);

// One attribute of a material node (FORM ENTR): its values (a count and doubles) and its
// texture layers (FORM BLOK chunks, in a FORM TXTR).
struct NodeAttribute {
    std::string name;
    std::string format = "Percent";          // the FORMAT tag: Color, Percent, Float
    std::string valueType = "vparam";        // vparam3 for three values
    std::vector<double> values;
    std::optional<uint32_t> declaredCount;   // replaces the count written (to make it lie)
    std::vector<Chunk> textures;
};

struct Node {
    std::string type;   // "Surface", "Standard", ...
    std::string name;   // what connections name: "Surface", "Standard (1)"
    std::vector<NodeAttribute> attributes;
    std::vector<Chunk> extraData;   // further children of its data form (NDTA)
};

// The output of one node wired into an input of another.
struct Connection {
    std::string inputNode;    // INME
    std::string inputName;    // IINM
    std::string outputNode;   // IINN
    std::string outputName = "Material";   // IONM
};

struct NodeGraph {
    std::vector<Node> nodes;
    std::vector<Connection> connections;
};

// The graph LightWave writes for a surface: a Surface node and a Standard node ("Standard (1)")
// wired into its Material input, holding every attribute of the Standard node: the surface's
// COLR, LUMI, DIFF, SPEC, GLOS, REFL, TRAN, RIND, TRNL, BUMP, CLRH, CLRF and SHRP values (the
// reader's defaults where the surface has none) and, as the layers of the attribute of their
// channel, its image-map, procedural and gradient blocks.
NodeGraph standardGraph(const Surface& surface);
Chunk nodeGraphForm(const NodeGraph& graph);                       // FORM NODS
// FORM SURF: the names, the surface's other sub-chunks (SMAN, SIDE, LINE, ...), the graph.
Chunk lwo3SurfaceForm(const Surface& surface, const NodeGraph& graph);
Chunk lwo3SurfaceForm(const Surface& surface);                     // with its standardGraph
Chunk lwo3ClipForm(const Clip& clip);                               // FORM CLIP
Chunk lwo3EnvelopeForm(const Envelope& envelope);                   // FORM ENVL
// OTAG (the first TXUV map as the default UV map), TAGS, the layers as in LWO2, then the
// envelope, clip and surface forms.
std::vector<Chunk> lwo3Chunks(const Object& object);
Bytes writeLwo3(const Object& object);

// ---------------------------------------------------------------------------------------------
// LWOB (older form) description.

struct LwobPolygon {
    std::vector<uint16_t> points;
    int16_t surface = 1;                 // one-based; written negated when details follow
    std::vector<LwobPolygon> details;    // detail polygons (their own details are ignored)
};

// Sub-chunks in file order; use the makers below or rawSub/u2Sub/i2Sub/f4Sub/vec3Sub.
struct LwobSurface {
    std::string name;
    std::vector<SubChunk> subChunks;
};

struct LwobObject {
    std::vector<std::string> surfaceNames;   // SRFS
    std::vector<Vec3> points;
    std::vector<LwobPolygon> polygons;
    std::vector<LwobSurface> surfaces;
};

// SRFS, PNTS, POLS, SURF... in that order; empty parts are left out.
std::vector<Chunk> lwobChunks(const LwobObject& object);
Bytes writeLwob(const LwobObject& object);
Chunk lwobPolsChunk(const std::vector<LwobPolygon>& polygons);
Chunk lwobSurfChunk(const LwobSurface& surface);

SubChunk lwobColorSub(uint8_t r, uint8_t g, uint8_t b);       // COLR: 4 bytes, the last unused
SubChunk lwobColorSub(uint32_t id, uint8_t r, uint8_t g, uint8_t b);   // e.g. TCLR
// A name taken whole by the reader (CTEX, DTEX, ..., TREF, SHDR): characters, zero, even pad.
SubChunk lwobNameSub(uint32_t id, const std::string& name);

// ---------------------------------------------------------------------------------------------
// Sample objects (for lwosample, fuzz seeds and tests).

// A textured crate (cubic image map, smoothing) on a plain floor, with a planar TXUV map.
Object crateSample();
// Every chunk kind the reader handles: two layers (the second with a BBOX and a parent),
// TAGS with a tag that has no SURF ("Bare"), PTAG of the three kinds, a VMAP and a VMAD, an
// envelope with keys out of time order and a TCB span, a still and a sequence clip, and
// surfaces with image (cylindrical on Y), procedural, gradient and shader blocks.
Object everyChunkSample();
// An LWOB object with detail polygons, two surfaces, a surface name without a SURF chunk and
// texture sub-chunks of every kind (images as still and sequence clips, a velocity).
LwobObject everyChunkLwobSample();

// ---------------------------------------------------------------------------------------------
// Breaking finished files.

struct ChunkSpan {
    uint32_t id = 0;
    size_t offset = 0;   // of the chunk header
    uint32_t size = 0;   // as declared
};

// The top-level chunks of a FORM file, walked by their declared sizes (stops at the end).
std::vector<ChunkSpan> chunkSpans(const Bytes& file);
// The first chunk with this ID, or nullopt.
std::optional<ChunkSpan> findChunk(const Bytes& file, uint32_t id);
// Offset of the first occurrence of the four ID bytes at or after `from`, or nullopt.
std::optional<size_t> findId(const Bytes& file, uint32_t id, size_t from = 0);
void setFormSize(Bytes& file, uint32_t size);
void setChunkSize(Bytes& file, const ChunkSpan& chunk, uint32_t size);
Bytes truncated(const Bytes& file, size_t length);

// Writes the bytes as the whole file at path (through the platform's writer: a failure leaves
// the file as it was, errno saying why); false when it cannot be written.
bool writeFile(const std::string& path, const Bytes& data);

}  // namespace lwo
