// LightWave object reader: the in-memory Model of one LWO2, LWO3 or LWOB object file, and the
// calls that load and release it.
//
// Ownership: a Model returned by loadObject owns every record, array, string and data
// block reachable from it. Release it with freeModel and nothing else. Pointers between
// records of one Model (a polygon's resolved surface, the map of a ModelVertexMapRef)
// point into the same Model and are never released on their own.
//
// Output: loadObject writes the loader's own progress to standard output, "Load <path> " before
// reading and " LightWave 6.xx Format " (or 5.xx for LWOB) after a successful read, without line
// ends; loadObjectFromMemory prints nothing. Failure: both return null and print nothing more;
// the caller reports the failure, using failId / failPos to say where reading stopped. What a
// loaded file holds that the reader takes with a default is in Model::warnings, for the caller
// to show.
#pragma once

#include <cstddef>
#include <cstdint>

// Four-character chunk and sub-chunk identifiers, first character in the most significant
// byte, as they stand big-endian in the file.
constexpr uint32_t modelId(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

struct ModelVertexMap;
struct ModelSurface;

// A point's or corner's reference to one entry of a vertex map.
struct ModelVertexMapRef {
    ModelVertexMap* map;  // not owned
    int index;            // entry number inside map
};

struct ModelPoint {
    float pos[3];
    int polygonCount;
    int* polygonIndices;  // every polygon using this point, once per corner; null when none
    int vmapCount;
    ModelVertexMapRef* vmapRefs;  // per-point map entries; null when none
};

struct ModelCorner {
    int point;  // index into the layer's point array
    float normal[3];  // smoothed unit normal
    int vmadCount;
    ModelVertexMapRef* vmadRefs;  // per-polygon (VMAD) entries of this corner; null when none
};

struct ModelPolygon {
    // The polygon's surface once the file is read; null when the model has no tag strings.
    // Not owned.
    ModelSurface* surface;
    int surfaceTag;   // while reading: index into the tag table (PTAG SURF), 0 when none
    int part;         // tag index from PTAG PART
    int smoothGroup;  // from PTAG SMGP; different groups never smooth together
    int flags;        // top six bits of the vertex-count word, kept in place (mask 0xFC00)
    uint32_t type;    // polygon type of its POLS chunk (FACE, CURV, PTCH, ...)
    float normal[3];  // unit face normal; zero for fewer than three corners or a degenerate face
    int cornerCount;
    ModelCorner* corners;  // this polygon's run of the layer's corner block (not owned)
    float* texCoords;      // cornerCount (u, v) pairs; null without a colour texture
};

struct ModelPointList {
    int count;
    int offset;  // count before the most recent PNTS chunk
    ModelPoint* items;
    // The points' polygonIndices and vmapRefs arrays are runs of these two owned blocks.
    int* polygonIndexBlock;
    ModelVertexMapRef* vmapRefBlock;
};

// All corners of a layer live in one block owned through items[0].corners; polygon i's
// corners follow polygon i-1's without gap.
struct ModelPolygonList {
    int count;
    int offset;  // count before the most recent POLS chunk
    int cornerTotal;
    int cornerOffset;  // cornerTotal before the most recent POLS chunk
    ModelPolygon* items;
    // The polygons' texCoords and the corners' vmadRefs arrays are runs of these owned blocks.
    float* texCoordBlock;
    ModelVertexMapRef* vmadRefBlock;
};

struct ModelTagTable {
    int count;
    int offset;    // first tag of the most recent TAGS chunk
    char** names;  // count owned strings; null for an empty tag
};

// One VMAP (perPolygon 0) or VMAD (perPolygon 1) chunk.
struct ModelVertexMap {
    ModelVertexMap* next;
    ModelVertexMap* prev;
    char* name;
    uint32_t type;  // as stored (TXUV, WGHT, MORF, ...), not interpreted
    int dim;
    int count;
    int perPolygon;
    int* pointIndices;    // count layer point indexes
    int* polygonIndices;  // count layer polygon indexes; VMAD only, else null
    float** values;       // count rows of dim floats, all in one block; null when dim is 0
};

struct ModelLayer {
    ModelLayer* next;
    ModelLayer* prev;
    char* name;
    int index;
    int parent;  // 0 when the file gives none
    int flags;
    float pivot[3];
    float bbox[6];  // min x, y, z, then max x, y, z
    ModelPointList points;
    ModelPolygonList polygons;
    int vmapCount;
    ModelVertexMap* vmaps;
};

// A named plug-in: surface shader, clip image/pixel filter or envelope channel plug-in.
struct ModelPlugin {
    ModelPlugin* next;
    ModelPlugin* prev;
    char* ordinal;  // shaders only
    char* name;
    int flags;      // shaders: ENAB; filters and channel plug-ins: the flags word
    unsigned char* data;  // null when the plug-in has no data
    int dataSize;
};

struct ModelGradientKey {
    float input;
    float output[4];
};

// One texture layer: a BLOK of type IMAP, PROC or GRAD. Only the field group that matches
// `type` is filled.
struct ModelTexture {
    ModelTexture* next;
    ModelTexture* prev;
    char* ordinal;     // the channel list is sorted by it
    uint32_t type;     // IMAP, PROC or GRAD
    uint32_t channel;  // COLR, LUMI, DIFF, ...
    float opacity;
    int opacityEnvelope;
    uint16_t opacityType;
    uint16_t enabled;
    uint16_t negative;
    uint16_t axis;  // also the axis chosen for cubic mapping of the last mapped polygon

    // Image map (IMAP).
    int clipIndex;
    int projection;  // 0 planar, 1 cylindrical, 2 spherical, 3 cubic, 4 front, 5 UV
    char* vmapName;
    int imageAxis;
    int wrapWidth;
    int wrapHeight;
    float wrapWidthAmount;
    int wrapWidthEnvelope;
    float wrapHeightAmount;
    int wrapHeightEnvelope;
    float aaStrength;
    int aaFlags;
    int pixelBlend;
    float stickValue;
    int stickEnvelope;
    float amplitude;
    int amplitudeEnvelope;

    // Procedural (PROC).
    int procAxis;
    float procValue[3];
    char* procName;
    unsigned char* procData;  // null when the plug-in has no data
    int procDataSize;

    // Gradient (GRAD).
    char* paramName;
    char* itemName;
    float gradStart;
    float gradEnd;
    int gradRepeat;
    ModelGradientKey* gradKeys;
    int gradKeyCount;
    uint16_t* gradKeyShapes;
    int gradKeyShapeCount;

    // Mapping (TMAP), all types.
    float size[3];
    int sizeEnvelope;
    float center[3];
    int centerEnvelope;
    float rotation[3];
    int rotationEnvelope;
    float falloff[3];
    int falloffEnvelope;
    int falloffType;
    char* refObject;
    int coordSystem;
};

struct ModelSurface {
    ModelSurface* next;
    ModelSurface* prev;
    char* name;
    char* sourceName;

    float color[3];
    int colorEnvelope;
    ModelTexture* colorTextures;
    float luminosity;
    int luminosityEnvelope;
    ModelTexture* luminosityTextures;
    float diffuse;
    int diffuseEnvelope;
    ModelTexture* diffuseTextures;
    float specularity;
    int specularityEnvelope;
    ModelTexture* specularityTextures;
    float glossiness;
    int glossinessEnvelope;
    ModelTexture* glossinessTextures;
    float reflection;
    int reflectionEnvelope;
    ModelTexture* reflectionTextures;
    int reflectionOptions;
    int reflectionImage;
    float reflectionSeamAngle;
    float transparency;
    int transparencyEnvelope;
    ModelTexture* transparencyTextures;
    int refractionOptions;
    int refractionImage;
    float refractiveIndex;
    int refractiveIndexEnvelope;
    ModelTexture* refractiveIndexTextures;
    float translucency;
    int translucencyEnvelope;
    ModelTexture* translucencyTextures;
    float bump;
    int bumpEnvelope;
    ModelTexture* bumpTextures;

    float smoothingAngle;  // radians; 0 or less turns smoothing off
    int sidedness;
    float alpha;
    int alphaMode;
    float colorHighlights;
    int colorHighlightsEnvelope;
    float colorFilter;
    int colorFilterEnvelope;
    float additiveTransparency;
    int additiveTransparencyEnvelope;
    float diffuseSharpness;
    int diffuseSharpnessEnvelope;
    float glow;
    int glowEnvelope;
    uint16_t lineEnabled;
    uint16_t lineFlags;
    float lineSize;
    int lineSizeEnvelope;

    ModelPlugin* shaders;  // sorted by ordinal
    int shaderCount;

    // VCOL: the vertex map (RGB or RGBA) whose colour multiplies the surface's, by intensity.
    float vertexColorIntensity;
    int vertexColorEnvelope;
    uint32_t vertexColorType;  // RGB or RGBA as stored; 0 without VCOL
    char* vertexColorMap;      // null without VCOL
    int nodeShaders;           // 1 when the surface holds a node network (NODS)
};

// One image clip. Only the source group that matches `type` is filled.
struct ModelClip {
    ModelClip* next;
    ModelClip* prev;
    int index;      // the number textures and surfaces refer to
    uint32_t type;  // STIL, ISEQ, ANIM, XREF or STCC

    char* stillName;  // STIL

    char* seqPrefix;  // ISEQ
    char* seqSuffix;
    int seqDigits;
    int seqFlags;
    int seqOffset;
    int seqStart;
    int seqEnd;

    char* animName;  // ANIM
    char* animServer;
    unsigned char* animData;  // null when the source has no data
    int animDataSize;

    char* xrefName;  // XREF
    int xrefIndex;

    char* cycleName;  // STCC
    int cycleLo;
    int cycleHi;

    float startTime;
    float duration;
    float frameRate;
    float contrast;
    int contrastEnvelope;
    float brightness;
    int brightnessEnvelope;
    float saturation;
    int saturationEnvelope;
    float hue;
    int hueEnvelope;
    float gamma;
    int gammaEnvelope;
    int negative;
    ModelPlugin* imageFilters;
    int imageFilterCount;
    ModelPlugin* pixelFilters;
    int pixelFilterCount;
};

struct ModelKey {
    ModelKey* next;
    ModelKey* prev;
    float value;
    float time;
    uint32_t shape;  // shape of the span that follows this key (TCB, HERM, BEZI, BEZ2, ...)
    float tension;
    float continuity;
    float bias;
    float params[4];
};

struct ModelEnvelope {
    ModelEnvelope* next;
    ModelEnvelope* prev;
    int index;  // the number envelope fields of surfaces, textures and clips refer to
    int type;
    char* name;
    ModelKey* keys;  // ascending time; equal times in reading order
    int keyCount;
    int preBehavior;
    int postBehavior;
    ModelPlugin* channels;
    int channelCount;
};

// Something the reader took with a default rather than as written, or does not understand,
// without failing the load (LWO3 node graphs). Each text is kept once.
struct ModelWarning {
    ModelWarning* next;
    ModelWarning* prev;
    char* text;
};

struct Model {
    uint32_t formType;  // LWO2, LWO3 or LWOB
    ModelLayer* layers;  // file order; at least one
    ModelEnvelope* envelopes;
    ModelClip* clips;
    ModelSurface* surfaces;  // file order, then the default surfaces made for bare tags
    ModelTagTable tags;
    int layerCount;
    int envelopeCount;
    int clipCount;
    int surfaceCount;
    ModelWarning* warnings;  // in the order found
    int warningCount;
};

// How polygons get their texture coordinates (ModelPolygon::texCoords).
enum class TexCoordMode {
    // The design's: from the first colour texture layer of every surface that has one, by
    // its projection on the block header's axis; UV maps are not consulted.
    Classic,
    // LightWave's own: from the surface's image map (surfaceImageMap) only; UV projection
    // from the vertex map it names, the other projections on the image map's own axis, wrap
    // counts as given. Polygons of surfaces without an image map get none.
    LightWave,
};

struct ObjectLoadOptions {
    TexCoordMode texCoords = TexCoordMode::Classic;
    // The file to open when it differs from the path printed (found under another letter
    // case); null opens the path itself.
    const char* openPath = nullptr;
};

// Loads the object file at path (LWO2, LWO3 or LWOB). Writes "Load <path> " to standard output
// first, and " LightWave 6.xx Format " or " LightWave 5.xx Format " after a successful load.
// Returns the complete Model, or null. On failure failId receives the ID of the chunk being
// read (0 when that ID itself could not be read) and failPos the file position where
// reading stopped; neither is written when the file cannot be opened or holds fewer than
// 12 bytes, and only failPos (12) when the file is not an LWO2/LWO3/LWOB FORM. Either pointer may
// be null.
Model* loadObject(const char* path, uint32_t* failId, int* failPos, const ObjectLoadOptions& options = {});

// The same as loadObject for file bytes already in memory, but silent: nothing is printed.
// The bytes are not kept.
Model* loadObjectFromMemory(const unsigned char* data, size_t size, uint32_t* failId, int* failPos,
                            TexCoordMode texCoords = TexCoordMode::Classic);

// The image map that LightWave shows for a surface: the first enabled image-map layer of
// its colour channel, or null.
const ModelTexture* surfaceImageMap(const ModelSurface* surface);

// Releases a Model and everything it owns; null is ignored.
void freeModel(Model* model);

// The first clip of the list whose index equals index, or null.
ModelClip* findClip(ModelClip* clips, int index);
