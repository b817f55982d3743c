// Internal declarations shared by the object reader's files: byte primitives, list and
// vector helpers, chunk readers, derivation steps and release operations.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "objreader/objreader.h"

// ---- Byte-order primitives (bytes.cpp) ----

// The object file's bytes in memory. Positions are absolute offsets into data; `size` is
// where reading must stop (the end of the file, or of a chunk when a reader is limited).
struct ByteStream {
    const unsigned char* data;
    size_t size;
    size_t pos;
    // The values of an LWO3 value form: the envelope index that follows the values in LWO2 may
    // be left out at the end (readEnvelopeIndex gives 0 then).
    bool envelopeOptional = false;
};

// A block of file bytes [pos, end) decoded with the take primitives.
struct ByteCursor {
    const unsigned char* pos;
    const unsigned char* end;
};

// The failure mark of the shared read counter.
constexpr int kReadFailMark = INT32_MIN;

void setReadCount(int n);
// Bytes consumed since the last setReadCount; negative once a read has failed.
int readCount();
void markReadFailed();

// Stream reads. A read that finds too few bytes sets the failure mark and leaves the position
// at the stream's end, like a short read from a file; once the mark is set every read returns
// its zero value without moving.
unsigned readU1(ByteStream& file);
int readI2(ByteStream& file);
unsigned readU2(ByteStream& file);
int32_t readI4(ByteStream& file);
uint32_t readU4(ByteStream& file);
float readF4(ByteStream& file);
int readVX(ByteStream& file);
// An owned copy of a zero-terminated string padded to even length; null for an empty string.
char* readS0(ByteStream& file);
// An owned copy of n bytes; n of 0 or less fails.
unsigned char* readBytes(ByteStream& file, int n);
// Plug-in data after a name: like readBytes, but an empty remainder is no data (null, size 0)
// rather than a failure.
unsigned char* readDataBytes(ByteStream& file, int n, int* size);
// Hands out the next n bytes as a block without copying them; n of 0 or less fails.
bool readBlock(ByteStream& file, int n, ByteCursor* block);
// Moves the position by n bytes, stopping at the stream's end (as a seek past a file's end).
void skipBytes(ByteStream& file, uint64_t n);

// Three F4 values.
void readVector(ByteStream& file, float* out);
// An eight-byte IEEE double.
double readF8(ByteStream& file);
// The zero-terminated string at the stream position, left in the file's bytes (valid while
// they are) and stepped over with its pad byte; "" for an empty string, null on failure.
const char* readS0Text(ByteStream& file);
// The VX envelope index after a value; 0 where an LWO3 value form leaves it out.
int readEnvelopeIndex(ByteStream& file);
// A value and its envelope index (F4, VX); three values and the index (3 F4, VX).
void readValueEnvelope(ByteStream& file, float* value, int* envelope);
void readVectorEnvelope(ByteStream& file, float* vector, int* envelope);

// Block reads: bounded by the block's end, failing (mark set) when the value does not fit.
unsigned takeU2(ByteCursor& cursor);
int takeI2(ByteCursor& cursor);
uint32_t takeU4(ByteCursor& cursor);
float takeF4(ByteCursor& cursor);
int takeVX(ByteCursor& cursor);
char* takeS0(ByteCursor& cursor);
// Steps over n bytes, failing when fewer remain.
void takeSkip(ByteCursor& cursor, size_t n);

inline uint64_t evenSize(uint64_t size)
{
    return size + (size & 1);
}

// Reads the sub-chunks (ID, U2 size, data, pad) from the stream position up to end, calling
// handle(ByteStream& sub, uint32_t id, int size) for each with the read counter at 0 and a
// stream that ends with the sub-chunk, so no field can be read from beyond it. Fails when end
// lies beyond the stream, a header is cut short, a sub-chunk runs past end, a read fails or
// the handler returns false.
template <class Handler>
bool readSubChunks(ByteStream& file, size_t end, Handler&& handle)
{
    if (file.pos > end || end > file.size)
        return false;
    while (file.pos < end) {
        if (end - file.pos < 6)
            return false;
        setReadCount(0);
        uint32_t id = readU4(file);
        int size = int(evenSize(readU2(file)));
        if (readCount() < 0 || size_t(size) > end - file.pos)
            return false;
        ByteStream sub = {file.data, file.pos + size, file.pos};
        setReadCount(0);
        bool ok = handle(sub, id, size) && readCount() >= 0;
        file.pos = ok ? sub.size : sub.pos;
        if (!ok)
            return false;
    }
    return true;
}

// The ID of an LWO3 chunk of unnamed data: four blanks.
constexpr uint32_t kBlankId = 0x20202020u;

// Reads the children of an LWO3 form (ID, U4 size, data, pad) from the stream position up to
// end, calling handle(ByteStream& child, uint32_t id, int size, bool form) for each with the
// read counter at 0 and a stream that ends with the child (a data child's even size, a form's
// declared size). A FORM child is handed by its type, its stream starting after the type (form
// true). Fails as readSubChunks does, and on a FORM too short to hold its type.
template <class Handler>
bool readFormChildren(ByteStream& file, size_t end, Handler&& handle)
{
    if (file.pos > end || end > file.size)
        return false;
    while (file.pos < end) {
        if (end - file.pos < 8)
            return false;
        setReadCount(0);
        uint32_t id = readU4(file);
        uint64_t declared = readU4(file);
        uint64_t size = evenSize(declared);
        if (readCount() < 0 || size > end - file.pos)
            return false;
        size_t childEnd = file.pos + size_t(size);
        bool form = id == modelId("FORM");
        if (form) {
            if (declared < 4)
                return false;
            id = readU4(file);
        }
        // A form's children end within its declared size: an odd size leaves the last child
        // without room for its pad.
        ByteStream child = {file.data, form ? childEnd - size_t(size - declared) : childEnd, file.pos};
        setReadCount(0);
        bool ok = handle(child, id, int(childEnd - child.pos), form) && readCount() >= 0;
        file.pos = ok ? childEnd : child.pos;
        if (!ok)
            return false;
    }
    return true;
}

// The first blank-id child of an LWO3 form, as a stream over its data (an empty stream at the
// form's end when there is none). False when the form's children do not nest.
bool findBlankChunk(ByteStream& form, ByteStream* values);

// Hands an LWO3 child to a reader of LWO2 sub-chunk fields, read(ByteStream&, uint32_t id,
// int size): a plain child as it stands, a FORM X by the data of its blank-id chunk, which
// holds what LWO2's X sub-chunk holds (the envelope index after the values may be left out).
template <class FieldReader>
bool readLwo3Field(ByteStream& child, uint32_t id, int size, bool form, FieldReader&& read)
{
    if (!form)
        return read(child, id, size);
    ByteStream values;
    if (!findBlankChunk(child, &values))
        return false;
    values.envelopeOptional = true;
    setReadCount(0);
    bool ok = read(values, id, int(values.size - values.pos)) && readCount() >= 0;
    child.pos = ok ? child.size : values.pos;
    return ok;
}

// ---- Allocation (model.cpp) ----

// Zero-filled records, released with free().
template <class T>
T* allocRecord()
{
    return static_cast<T*>(calloc(1, sizeof(T)));
}

// A zero-filled block of count elements; null when count is 0 or memory runs out.
void* allocBlock(size_t count, size_t elementSize);

template <class T>
T* allocBlock(size_t count)
{
    return static_cast<T*>(allocBlock(count, sizeof(T)));
}

void adviseHugePages(void* data, size_t bytes);

// Grows *items from count to count + added elements, clearing the new tail. Fails (leaving
// *items as it was) when the total overflows an int or memory runs out.
bool growArray(void** items, int count, int added, size_t elementSize);

template <class T>
bool growArray(T** items, int count, int added)
{
    void* raw = *items;
    if (!growArray(&raw, count, added, sizeof(T)))
        return false;
    *items = static_cast<T*>(raw);
    return true;
}

char* copyString(const char* text);

// Stores a value read from a sub-chunk in *field, releasing what a repeated sub-chunk of the
// same kind left there.
template <class T>
void replaceOwned(T** field, T* value)
{
    free(*field);
    *field = value;
}

Model* newModel(uint32_t formType);
void freeLayer(ModelLayer* layer);

// ---- Lists (lists used by every record type that starts with next and prev) ----

// Appends item after *tail (the last record, kept by the caller) and makes it the new tail.
template <class T>
void listAppend(T** head, T** tail, T* item)
{
    if (!*head) {
        *head = item;
    } else {
        (*tail)->next = item;
        item->prev = *tail;
    }
    *tail = item;
}

template <class T>
T* listLast(T* head)
{
    while (head && head->next)
        head = head->next;
    return head;
}

// Hands every record to release, first to last.
template <class T, class Release>
void listFree(T* head, Release release)
{
    while (head) {
        T* next = head->next;
        release(head);
        head = next;
    }
}

// Sorts a list so that no record is followed by one it compares greater than
// (compare(existing, other) > 0 means existing belongs after other); records that compare
// equal keep their order. Bottom-up merge sort, so a hostile file cannot make it quadratic.
template <class T, class Compare>
void listSortStable(T** head, Compare compare)
{
    for (size_t width = 1;; width *= 2) {
        T* rest = *head;
        T* sorted = nullptr;
        T** out = &sorted;
        size_t merges = 0;
        while (rest) {
            ++merges;
            T* left = rest;
            T* right = left;
            size_t leftCount = 0;
            while (right && leftCount < width) {
                right = right->next;
                ++leftCount;
            }
            size_t rightCount = width;
            while (leftCount > 0 || (rightCount > 0 && right)) {
                bool takeRight = leftCount == 0 ||
                                 (rightCount > 0 && right && compare(left, right) > 0);
                T* item;
                if (takeRight) {
                    item = right;
                    right = right->next;
                    --rightCount;
                } else {
                    item = left;
                    left = left->next;
                    --leftCount;
                }
                *out = item;
                out = &item->next;
            }
            rest = right;
        }
        *out = nullptr;
        *head = sorted;
        if (merges <= 1)
            break;
    }
    T* prev = nullptr;
    for (T* item = *head; item; item = item->next) {
        item->prev = prev;
        prev = item;
    }
}

// ---- Vectors (vectors.cpp) ----

double dot3(const float* a, const float* b);
void cross3(const float* a, const float* b, float* out);
void normalize3(float* v);

// ---- Geometry chunks (points.cpp, polygons.cpp, tags.cpp, vmaps.cpp) ----

bool readPoints(ByteStream& file, int size, ModelPointList* points);
bool readPolygons(ByteStream& file, int size, ModelPolygonList* polygons, int pointOffset,
                  int pointCount);
bool allocPolygons(ModelPolygonList* polygons, int polygonCount, int cornerCount);
bool readTagStrings(ByteStream& file, int size, ModelTagTable* tags);
bool readPolygonTags(ByteStream& file, int size, const ModelTagTable* tags,
                     ModelPolygonList* polygons);
ModelVertexMap* readVertexMap(ByteStream& file, int size, int perPolygon);
bool shiftVertexMapIndexes(ModelVertexMap* map, const ModelLayer* layer);

void freePointList(ModelPointList* points);
void freePolygonList(ModelPolygonList* polygons);
void freeTagTable(ModelTagTable* tags);
void freeVertexMap(ModelVertexMap* map);

// ---- Derivation steps (points.cpp, normals.cpp, polygons.cpp, tags.cpp, vmaps.cpp) ----

void computeBoundingBox(const ModelPointList* points, float* bbox);
void computePolygonNormals(const ModelPointList* points, ModelPolygonList* polygons);
bool linkPointsToPolygons(ModelPointList* points, const ModelPolygonList* polygons);
bool resolveSurfaces(ModelPolygonList* polygons, const ModelTagTable* tags,
                     ModelSurface** surfaces, int* surfaceCount);
void computeCornerNormals(const ModelPointList* points, ModelPolygonList* polygons);
bool linkPointVertexMaps(ModelPointList* points, ModelVertexMap* vmaps);
bool linkCornerVertexMaps(ModelPolygonList* polygons, ModelVertexMap* vmaps);

// ---- Surfaces (surface.cpp, texture.cpp) ----

constexpr int kChannelCount = 10;

// The last record of each list, so blocks are appended without walking; the lists are
// sorted by ordinal once the surface is read (sortSurfaceLists).
struct SurfaceTails {
    ModelTexture* textures[kChannelCount];
    ModelPlugin* shaders;
};

ModelSurface* newDefaultSurface();
ModelSurface* readSurface(ByteStream& file, int size);
ModelTexture* newTexture(uint32_t type);
ModelTexture* readTexture(ByteStream& file, int size, uint32_t type);
ModelPlugin* readShader(ByteStream& file, int size);

// The fields of one sub-chunk, read from a stream that ends with it (size: its even size);
// an unknown ID reads nothing. Shared by the LWO2 sub-chunk loops and the LWO3 forms.
bool readSurfaceField(ByteStream& sub, uint32_t id, int size, ModelSurface* surface, SurfaceTails* tails);
bool readTextureHeaderField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture);
// An image-map, procedural or gradient sub-chunk, by the texture's type.
bool readTextureField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture);
bool readMappingField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture);

// Files a texture layer into the list of its channel; a layer of another channel is released.
void fileTexture(ModelSurface* surface, ModelTexture* texture, SurfaceTails* tails);
// Sorts the texture lists and the shaders by ordinal, equal ordinals in reading order.
void sortSurfaceLists(ModelSurface* surface);
// The channel list a texture belongs to, or null for a channel that is not one of the ten.
ModelTexture** textureList(ModelSurface* surface, uint32_t channel);
int compareOrdinals(const char* a, const char* b);
void freeSurface(ModelSurface* surface);
void freeTexture(ModelTexture* texture);
void freePlugin(ModelPlugin* plugin);

// ---- Texture coordinates (texcoords.cpp) ----

int computeLayerTexCoords(ModelPolygonList* polygons, const ModelLayer* layer);
// The same for TexCoordMode::LightWave (lwtexcoords.cpp).
int computeLightWaveTexCoords(ModelPolygonList* polygons, const ModelLayer* layer);
void computeCornerTexCoord(ModelTexture* texture, float* pos, float* out, const float* normal);
float wrapUnit(float t);
double cylinderAngle(float a, float d);
void sphereAngles(float a, float b, float d, double* longitude, double* latitude);
int dominantAxis(float nx, float ny, float nz);

// ---- Clips and envelopes (clips.cpp, envelopes.cpp) ----

struct ClipTails {
    ModelPlugin* imageFilters;
    ModelPlugin* pixelFilters;
};

struct EnvelopeTails {
    ModelKey* keys;
    ModelKey* latest;  // the key read last, which a SPAN shapes
    ModelPlugin* channels;
};

ModelClip* newClip();
ModelClip* readClip(ByteStream& file, int size);
ModelEnvelope* readEnvelope(ByteStream& file, int size);
// The source sub-chunk by the clip's type, and the sub-chunks after it (as readSurfaceField).
void readClipSource(ByteStream& sub, int size, ModelClip* clip);
bool readClipField(ByteStream& sub, uint32_t id, int size, ModelClip* clip, ClipTails* tails);
bool readEnvelopeField(ByteStream& sub, uint32_t id, int size, ModelEnvelope* envelope, EnvelopeTails* tails);
int compareKeyTimes(const ModelKey* a, const ModelKey* b);
void freeClip(ModelClip* clip);
void freeEnvelope(ModelEnvelope* envelope);

// ---- Object files (object.cpp, lwob.cpp, lwobsurface.cpp) ----

// The growing model and the tails of its lists, so appends never walk a list.
struct ModelBuild {
    Model* model;
    ModelLayer* layer;  // the current layer
    ModelLayer* layerTail;
    ModelVertexMap* vmapTail;  // of the current layer
    ModelSurface* surfaceTail;
    ModelClip* clipTail;
    ModelEnvelope* envelopeTail;
    // The warnings said so far and the list's last: a file of a million surfaces, each with its
    // own warning, must not cost a scan of the list per warning.
    ModelWarning* warningTail = nullptr;
    std::unordered_set<std::string> warningTexts = {};
};

// Append a record that a reader returned to the model's list and count it; false for null
// (the reader failed).
bool addSurface(ModelBuild* build, ModelSurface* surface);
bool addClip(ModelBuild* build, ModelClip* clip);
bool addEnvelope(ModelBuild* build, ModelEnvelope* envelope);
// Adds a warning (printf-style, cut at 511 characters) to the model unless the load said the
// same text already.
void addModelWarning(ModelBuild* build, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where chunk reading stopped: the ID of the chunk header read last (FORM before the first,
// 0 when reading an ID failed) and the file position.
struct ChunkPlace {
    uint32_t id;
    size_t pos;
};

// The chunk IDs a form handles and the reader for them; other chunks are skipped.
struct ChunkReaders {
    bool (*known)(uint32_t id);
    bool (*read)(ByteStream& chunk, uint32_t id, int size, ModelBuild* build);
};

// The chunk loop shared by both forms: reads chunk headers from the stream position until
// the form size is reached, giving each known chunk to its reader with the stream limited to
// the chunk. False on a failed reader or a cut header.
bool readChunks(ByteStream& file, uint64_t formSize, ChunkPlace* place, ModelBuild* build,
                const ChunkReaders& readers);

// Read the chunks of an LWO2 / LWO3 / LWOB form from after its 12-byte header up to formSize
// into a model that still lacks its derivation steps. Null on failure. *place is filled either
// way.
Model* readLwo2Chunks(ByteStream& file, uint64_t formSize, ChunkPlace* place);
Model* readLwo3Chunks(ByteStream& file, uint64_t formSize, ChunkPlace* place);
Model* readLwobChunks(ByteStream& file, uint64_t formSize, ChunkPlace* place);
// The stream limited to the chunk of size bytes at its position (and to the file's end).
ByteStream chunkStream(const ByteStream& file, uint64_t size);
bool readLwobPolygons(ByteStream& file, int size, ModelPolygonList* polygons, int pointOffset,
                      int pointCount);
ModelSurface* readLwobSurface(ByteStream& file, int size, ModelBuild* build);
ModelTexture* makeLwobTexture(char* name);
int addLwobImageClip(char* name, ModelBuild* build);
int addVelocityEnvelopes(const float* center, const float* velocity, ModelBuild* build);

// ---- LWO3 forms (lwo3.cpp, lwo3texture.cpp, nodegraph.cpp, nodeattributes.cpp) ----

// A top-level FORM chunk of an LWO3 file: CLIP, ENVL and SURF forms are read into the model,
// others skipped. False on failure.
bool readLwo3Form(ByteStream& chunk, ModelBuild* build);
// A FORM BLOK: false on failure; *texture is the layer, or null for a block that is not an
// image map, procedural or gradient (skipped).
bool readLwo3Block(ByteStream& block, ModelTexture** texture);
// A surface's FORM NODS: the look of the material node wired into the Surface node's Material
// input goes into the surface; what cannot be taken is a warning of the model.
bool readNodeGraph(ByteStream& nods, ModelSurface* surface, SurfaceTails* tails, ModelBuild* build);
// The warning of a surface whose look no material node gives: it keeps the surface defaults.
void warnNoMaterial(ModelBuild* build, const ModelSurface* surface);
// The material node's data form (NDTA): its attributes of the names the Standard node uses.
bool readMaterialAttributes(ByteStream& data, ModelSurface* surface, SurfaceTails* tails, ModelBuild* build);
