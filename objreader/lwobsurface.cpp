// LWOB surfaces: the flat old-style sub-chunks turned into a ModelSurface with texture
// layers, image clips and velocity envelopes.
#include <cmath>
#include <cstring>

#include "objreader/reader.h"

namespace {

// The seven texture sub-chunks and the channel list each one feeds.
constexpr int kLwobChannelCount = 7;

// What the sub-chunks of one surface refer back to: the texture and the shader made last,
// and the tails of the lists they were appended to.
struct LwobSurfaceState {
    ModelBuild* build;
    ModelTexture* texture;
    ModelPlugin* shader;
    ModelTexture* tails[kLwobChannelCount];
    ModelPlugin* shaderTail;
};

int lwobChannelSlot(uint32_t id)
{
    static const uint32_t ids[kLwobChannelCount] = {modelId("CTEX"), modelId("DTEX"), modelId("STEX"),
                                                   modelId("RTEX"), modelId("TTEX"), modelId("LTEX"),
                                                   modelId("BTEX")};
    for (int slot = 0; slot < kLwobChannelCount; ++slot) {
        if (ids[slot] == id)
            return slot;
    }
    return -1;
}

ModelTexture** lwobChannelList(ModelSurface* surface, int slot)
{
    ModelTexture** lists[kLwobChannelCount] = {
        &surface->colorTextures,       &surface->diffuseTextures,      &surface->specularityTextures,
        &surface->reflectionTextures,  &surface->transparencyTextures, &surface->luminosityTextures,
        &surface->bumpTextures};
    return lists[slot];
}

// A name stored as the sub-chunk's raw bytes, which carry their own zero byte; without one
// the sub-chunk is broken (mark set, null).
char* readRawString(ByteStream& file, int size)
{
    char* text = reinterpret_cast<char*>(readBytes(file, size));
    if (text && !memchr(text, 0, size_t(size))) {
        free(text);
        markReadFailed();
        return nullptr;
    }
    return text;
}

void applySurfaceFlags(unsigned flags, ModelSurface* surface)
{
    // The old format only says "smoothed": it meant every edge short of a right angle
    // (89.5 degrees).
    if (flags & 0x0004)
        surface->smoothingAngle = 1.56207f;
    if (flags & 0x0008)
        surface->colorHighlights = 1.0f;
    if (flags & 0x0010)
        surface->colorFilter = 1.0f;
    if (flags & 0x0080)
        surface->diffuseSharpness = 0.5f;
    if (flags & 0x0100)
        surface->sidedness = 3;
    if (flags & 0x0200)
        surface->additiveTransparency = 1.0f;
}

// Without any axis bit the texture keeps the axis it has.
void applyTextureFlags(unsigned flags, ModelTexture* texture)
{
    int axis = -1;
    if (flags & 0x01)
        axis = 0;
    if (flags & 0x02)
        axis = 1;
    if (flags & 0x04)
        axis = 2;
    if (axis >= 0) {
        texture->axis = uint16_t(axis);
        if (texture->type == modelId("IMAP"))
            texture->imageAxis = axis;
        else
            texture->procAxis = axis;
    }
    if (flags & 0x08)
        texture->coordSystem = 1;
    if (flags & 0x10)
        texture->negative = 1;
    if (flags & 0x20)
        texture->pixelBlend = 1;
    if (flags & 0x40) {
        texture->aaStrength = 1.0f;
        texture->aaFlags = 1;
    }
}

void readColorBytes(ByteStream& file, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = float(readU1(file) / 255.0);
}

// The sub-chunks that change the texture made last; ignored while there is none.
bool readTextureField(ByteStream& file, uint32_t id, int size, LwobSurfaceState* state)
{
    ModelTexture* t = state->texture;
    if (!t)
        return true;
    bool imageMap = t->type == modelId("IMAP");
    switch (id) {
    case modelId("TFLG"): applyTextureFlags(readU2(file), t); break;
    case modelId("TSIZ"): readVector(file, t->size); break;
    case modelId("TCTR"): readVector(file, t->center); break;
    case modelId("TFAL"): readVector(file, t->falloff); break;
    case modelId("TVEL"): {
        float velocity[3];
        readVector(file, velocity);
        if (readCount() >= 0)
            t->centerEnvelope = addVelocityEnvelopes(t->center, velocity, state->build);
        break;
    }
    case modelId("TCLR"):
        if (!imageMap)
            readColorBytes(file, t->procValue);
        break;
    case modelId("TVAL"):
        if (!imageMap)
            t->procValue[0] = float(readI2(file) / 256.0);
        break;
    case modelId("TAMP"):
        if (imageMap)
            t->amplitude = readF4(file);
        break;
    case modelId("TIMG"): {
        char* name = readS0(file);
        if (readCount() >= 0)
            t->clipIndex = addLwobImageClip(name, state->build);
        break;
    }
    case modelId("TAAS"):
        t->aaStrength = readF4(file);
        t->aaFlags = 1;
        break;
    case modelId("TREF"): replaceOwned(&t->refObject, readRawString(file, size)); break;
    }
    return true;
}

bool readShaderField(ByteStream& file, uint32_t id, int size, ModelSurface* surface, LwobSurfaceState* state)
{
    if (id == modelId("SHDR")) {
        char* name = readRawString(file, size);
        ModelPlugin* shader = name ? allocRecord<ModelPlugin>() : nullptr;
        if (!shader) {
            free(name);
            return false;
        }
        shader->name = name;
        listAppend(&surface->shaders, &state->shaderTail, shader);
        surface->shaderCount += 1;
        state->shader = shader;
    } else if (state->shader) {
        ModelPlugin* shader = state->shader;
        replaceOwned(&shader->data, readDataBytes(file, size, &shader->dataSize));
    }
    return true;
}

// CTEX ... BTEX: a new texture made from the name, appended to its channel's list.
bool readTextureName(ByteStream& file, int slot, int size, ModelSurface* surface, LwobSurfaceState* state)
{
    char* name = readRawString(file, size);
    if (!name)
        return false;
    state->texture = makeLwobTexture(name);
    if (state->texture)
        listAppend(lwobChannelList(surface, slot), &state->tails[slot], state->texture);
    return true;
}

bool readLwobSurfaceField(ByteStream& file, uint32_t id, int size, ModelSurface* s, LwobSurfaceState* state)
{
    int slot = lwobChannelSlot(id);
    if (slot >= 0)
        return readTextureName(file, slot, size, s, state);
    switch (id) {
    case modelId("COLR"): readColorBytes(file, s->color); break;
    case modelId("FLAG"): applySurfaceFlags(readU2(file), s); break;
    case modelId("LUMI"): s->luminosity = float(readI2(file) / 256.0); break;
    case modelId("DIFF"): s->diffuse = float(readI2(file) / 256.0); break;
    case modelId("SPEC"): s->specularity = float(readI2(file) / 256.0); break;
    case modelId("REFL"): s->reflection = float(readI2(file) / 256.0); break;
    case modelId("TRAN"): s->transparency = float(readI2(file) / 256.0); break;
    case modelId("VLUM"): s->luminosity = readF4(file); break;
    case modelId("VDIF"): s->diffuse = readF4(file); break;
    case modelId("VSPC"): s->specularity = readF4(file); break;
    case modelId("GLOS"): {
        unsigned glossiness = readU2(file);
        // The old integer glossiness grows by powers; its logarithm over 3 ln 1024 puts
        // 1024, the old "high", at one third of the new 0..1 scale.
        if (readCount() >= 0)
            s->glossiness = float(std::log(double(glossiness)) / 20.7944);
        break;
    }
    case modelId("RFLT"): s->reflectionOptions = int(readU2(file)); break;
    case modelId("RIMG"): {
        char* name = readS0(file);
        if (readCount() >= 0) {
            s->reflectionImage = addLwobImageClip(name, state->build);
            s->reflectionOptions = 3;
        }
        break;
    }
    case modelId("RSAN"): s->reflectionSeamAngle = readF4(file); break;
    case modelId("RIND"): s->refractiveIndex = readF4(file); break;
    case modelId("SMAN"): s->smoothingAngle = readF4(file); break;
    case modelId("SHDR"):
    case modelId("SDAT"): return readShaderField(file, id, size, s, state);
    default: return readTextureField(file, id, size, state);
    }
    return true;
}

// Builds the three envelopes of one velocity; null entries when memory runs out.
bool makeVelocityEnvelopes(const float* center, const float* velocity, int firstIndex,
                           ModelEnvelope** envelopes)
{
    for (int i = 0; i < 3; ++i) {
        ModelEnvelope* envelope = allocRecord<ModelEnvelope>();
        ModelKey* start = allocRecord<ModelKey>();
        ModelKey* end = allocRecord<ModelKey>();
        envelopes[i] = envelope;
        if (!envelope || !start || !end) {
            free(start);
            free(end);
            return false;
        }
        start->next = end;
        end->prev = start;
        envelope->keys = start;
        start->value = center[i];
        // The old velocity is per frame at 30 frames a second: one second moves the centre
        // by 30 velocities.
        end->time = 1.0f;
        end->value = float(velocity[i] * 30.0 + center[i]);
        start->shape = end->shape = modelId("LINE");
        envelope->keyCount = 2;
        envelope->index = firstIndex + i;
        envelope->type = 769 + i;  // 0x301..0x303: the position group's X, Y and Z channels
        char name[] = "Position.X";
        name[9] = char('X' + i);
        envelope->name = copyString(name);
        // Linear before and after: the motion goes on at the same speed past both keys.
        envelope->preBehavior = 5;
        envelope->postBehavior = 5;
    }
    return true;
}

}  // namespace

// Reads one LWOB SURF chunk; null on failure (clips and envelopes it added stay in the model).
ModelSurface* readLwobSurface(ByteStream& file, int size, ModelBuild* build)
{
    ModelSurface* surface = newDefaultSurface();
    if (!surface)
        return nullptr;
    size_t end = file.pos + size;
    setReadCount(0);
    surface->name = readS0(file);
    LwobSurfaceState state = {};
    state.build = build;
    bool ok = readCount() >= 0 && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readLwobSurfaceField(sub, id, subSize, surface, &state);
    });
    if (!ok) {
        freeSurface(surface);
        return nullptr;
    }
    return surface;
}

// A texture layer from an old-style texture name; takes the name. Image maps take their
// projection from the name, other names become procedural textures.
ModelTexture* makeLwobTexture(char* name)
{
    ModelTexture* texture = newTexture(modelId("PROC"));
    if (!texture) {
        free(name);
        return nullptr;
    }
    if (!strstr(name, "Image Map")) {
        texture->procName = name;
        return texture;
    }
    texture->type = modelId("IMAP");
    static const char* const projections[] = {"Planar", "Cylindrical", "Spherical", "Cubic", "Front"};
    for (int code = 0; code < 5; ++code) {
        if (strstr(name, projections[code])) {
            texture->projection = code;
            break;
        }
    }
    texture->aaStrength = 1.0f;
    texture->amplitude = 1.0f;
    free(name);
    return texture;
}

// Adds a clip for an image name (taken) and returns its number, counted from 1; 0 when the
// name is empty or memory runs out.
int addLwobImageClip(char* name, ModelBuild* build)
{
    ModelClip* clip = name ? newClip() : nullptr;
    if (!clip) {
        free(name);
        return 0;
    }
    char* sequence = strstr(name, "(sequence)");
    if (sequence) {
        // The character before the marker (normally a blank) ends the prefix.
        if (sequence == name) {
            free(name);
            name = nullptr;
        } else {
            sequence[-1] = '\0';
        }
        clip->type = modelId("ISEQ");
        clip->seqPrefix = name;
        clip->seqDigits = 3;
    } else {
        clip->type = modelId("STIL");
        clip->stillName = name;
    }
    Model* model = build->model;
    clip->index = model->clipCount + 1;
    model->clipCount += 1;
    listAppend(&model->clips, &build->clipTail, clip);
    return clip->index;
}

// Three envelopes (X, Y, Z) moving a texture centre from center at time 0 to
// center + 30 * velocity at time 1. Returns the X envelope's number, or 0 (nothing added)
// when memory runs out.
int addVelocityEnvelopes(const float* center, const float* velocity, ModelBuild* build)
{
    Model* model = build->model;
    ModelEnvelope* envelopes[3] = {};
    if (!makeVelocityEnvelopes(center, velocity, model->envelopeCount + 1, envelopes)) {
        for (ModelEnvelope* envelope : envelopes)
            freeEnvelope(envelope);
        return 0;
    }
    for (ModelEnvelope* envelope : envelopes)
        listAppend(&model->envelopes, &build->envelopeTail, envelope);
    model->envelopeCount += 3;
    return model->envelopeCount - 2;
}
