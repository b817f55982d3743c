// Surfaces (SURF chunks): shading values, texture layers filed by channel and ordinal,
// shader plug-ins, and the release of surfaces, texture layers and plug-ins.
#include <cstring>

#include "objreader/reader.h"

namespace {

// Gives a channel ID's slot, 0 to 9, or -1 for other IDs. The order must match the array in
// channelList and the slots of SurfaceTails: DIFF is slot 2, and entry 2 there is diffuseTextures.
// Reordering one table alone would file layers under the wrong channel.
int channelSlot(uint32_t channel)
{
    static const uint32_t channels[kChannelCount] = {
        modelId("COLR"), modelId("LUMI"), modelId("DIFF"), modelId("SPEC"), modelId("GLOS"),
        modelId("REFL"), modelId("TRAN"), modelId("RIND"), modelId("TRNL"), modelId("BUMP")};
    for (int slot = 0; slot < kChannelCount; ++slot) {
        if (channels[slot] == channel)
            return slot;
    }
    return -1;
}

// Returns the address of the list's head field, not the head, because listAppend sets it for the
// first layer and listSortStable replaces it. The slot is not checked, so callers must rule out -1
// first.
ModelTexture** channelList(ModelSurface* surface, int slot)
{
    ModelTexture** lists[kChannelCount] = {
        &surface->colorTextures,        &surface->luminosityTextures,   &surface->diffuseTextures,
        &surface->specularityTextures,  &surface->glossinessTextures,   &surface->reflectionTextures,
        &surface->transparencyTextures, &surface->refractiveIndexTextures,
        &surface->translucencyTextures, &surface->bumpTextures};
    return lists[slot];
}

// A BLOK: texture layers go to their channel, shaders to the shader list, other types are
// skipped whole.
bool readSurfaceBlock(ByteStream& file, int size, ModelSurface* surface, SurfaceTails* tails)
{
    uint32_t type = readU4(file);
    // A failed read yields 0, which matches no type below and would otherwise pass for a block to
    // skip.
    if (readCount() < 0)
        return false;
    if (type == modelId("IMAP") || type == modelId("PROC") || type == modelId("GRAD")) {
        ModelTexture* texture = readTexture(file, size - 4, type);
        if (!texture)
            return false;
        // Ownership passes here, and a layer of an unlisted channel is freed at once, so texture
        // must not be used afterwards.
        fileTexture(surface, texture, tails);
    } else if (type == modelId("SHDR")) {
        // readShader restarts the read counter and measures its end from the current position, so
        // the size must leave out the four type bytes already read.
        ModelPlugin* shader = readShader(file, size - 4);
        if (!shader)
            return false;
        listAppend(&surface->shaders, &tails->shaders, shader);
        surface->shaderCount += 1;
    }
    // A skipped type leaves the rest of the block unread; readSubChunks then moves to the
    // sub-chunk's end itself.
    return true;
}

// The sub-chunk may stop after any field, so the size decides how many are read: 2 bytes hold the
// flags, 6 add the F4 line size, and 8 leave room for the shortest VX. An empty one only turns
// lines on.
void readLine(ByteStream& file, int size, ModelSurface* surface)
{
    surface->lineEnabled = 1;
    if (size >= 2)
        surface->lineFlags = uint16_t(readU2(file));
    if (size >= 6)
        surface->lineSize = readF4(file);
    if (size >= 8)
        surface->lineSizeEnvelope = readVX(file);
}

int compareTextureOrdinals(const ModelTexture* a, const ModelTexture* b)
{
    return compareOrdinals(a->ordinal, b->ordinal);
}

int comparePluginOrdinals(const ModelPlugin* a, const ModelPlugin* b)
{
    return compareOrdinals(a->ordinal, b->ordinal);
}

}  // namespace

// Cases that break return true even when a read failed; the failure stays in the read counter,
// which readSubChunks and readLwo3Field test after the call. A repeated value overwrites the
// earlier one, while repeated BLOKs add to the lists.
bool readSurfaceField(ByteStream& file, uint32_t id, int size, ModelSurface* s, SurfaceTails* tails)
{
    switch (id) {
    case modelId("COLR"): readVectorEnvelope(file, s->color, &s->colorEnvelope); break;
    case modelId("LUMI"): readValueEnvelope(file, &s->luminosity, &s->luminosityEnvelope); break;
    case modelId("DIFF"): readValueEnvelope(file, &s->diffuse, &s->diffuseEnvelope); break;
    case modelId("SPEC"): readValueEnvelope(file, &s->specularity, &s->specularityEnvelope); break;
    case modelId("GLOS"): readValueEnvelope(file, &s->glossiness, &s->glossinessEnvelope); break;
    case modelId("REFL"): readValueEnvelope(file, &s->reflection, &s->reflectionEnvelope); break;
    case modelId("RFOP"): s->reflectionOptions = int(readU2(file)); break;
    case modelId("RIMG"): s->reflectionImage = readVX(file); break;
    case modelId("RSAN"): s->reflectionSeamAngle = readF4(file); break;
    case modelId("TRAN"): readValueEnvelope(file, &s->transparency, &s->transparencyEnvelope); break;
    case modelId("TROP"): s->refractionOptions = int(readU2(file)); break;
    case modelId("TIMG"): s->refractionImage = readVX(file); break;
    case modelId("RIND"): readValueEnvelope(file, &s->refractiveIndex, &s->refractiveIndexEnvelope); break;
    case modelId("TRNL"): readValueEnvelope(file, &s->translucency, &s->translucencyEnvelope); break;
    case modelId("BUMP"): readValueEnvelope(file, &s->bump, &s->bumpEnvelope); break;
    case modelId("SMAN"): s->smoothingAngle = readF4(file); break;
    case modelId("SIDE"): s->sidedness = int(readU2(file)); break;
    case modelId("CLRH"): readValueEnvelope(file, &s->colorHighlights, &s->colorHighlightsEnvelope); break;
    case modelId("CLRF"): readValueEnvelope(file, &s->colorFilter, &s->colorFilterEnvelope); break;
    case modelId("ADTR"): readValueEnvelope(file, &s->additiveTransparency, &s->additiveTransparencyEnvelope); break;
    case modelId("SHRP"): readValueEnvelope(file, &s->diffuseSharpness, &s->diffuseSharpnessEnvelope); break;
    case modelId("GVAL"): readValueEnvelope(file, &s->glow, &s->glowEnvelope); break;
    case modelId("LINE"): readLine(file, size, s); break;
    case modelId("ALPH"):
        s->alphaMode = int(readU2(file));
        s->alpha = readF4(file);
        break;
    // Shares its field with ALPH, so whichever comes later in the file sets alpha.
    case modelId("AVAL"): s->alpha = readF4(file); break;
    case modelId("VCOL"):
        readValueEnvelope(file, &s->vertexColorIntensity, &s->vertexColorEnvelope);
        s->vertexColorType = readU4(file);
        // The name is owned by the surface; a second VCOL frees the first one's name.
        replaceOwned(&s->vertexColorMap, readS0(file));
        break;
    // Only the presence of the node data is recorded here; its bytes are left unread.
    case modelId("NODS"): s->nodeShaders = 1; break;
    case modelId("BLOK"): return readSurfaceBlock(file, size, s, tails);
    }
    return true;
}

// Takes ownership of the texture in either case. The tails must belong to this same surface, since
// the new layer is linked behind the recorded last one.
void fileTexture(ModelSurface* surface, ModelTexture* texture, SurfaceTails* tails)
{
    int slot = channelSlot(texture->channel);
    if (slot < 0) {
        freeTexture(texture);
        return;
    }
    listAppend(channelList(surface, slot), &tails->textures[slot], texture);
}

// Call this after the last append: sorting relinks the records but does not update SurfaceTails,
// so a tail may then point into the middle of its list.
void sortSurfaceLists(ModelSurface* surface)
{
    for (int slot = 0; slot < kChannelCount; ++slot)
        listSortStable(channelList(surface, slot), compareTextureOrdinals);
    listSortStable(&surface->shaders, comparePluginOrdinals);
}

// A surface with the defaults every surface starts from, or null.
ModelSurface* newDefaultSurface()
{
    // The record starts zeroed, so values not set below are 0, strings are null and lists are
    // empty. freeSurface relies on this when reading stops halfway.
    ModelSurface* surface = allocRecord<ModelSurface>();
    if (!surface)
        return nullptr;
    // LightWave's default surface: grey 200/255, full diffuse, 40 % glossiness.
    for (float& c : surface->color)
        c = 0.78431f;
    surface->diffuse = 1.0f;
    surface->glossiness = 0.4f;
    surface->refractiveIndex = 1.0f;
    surface->bump = 1.0f;
    surface->sidedness = 1;
    return surface;
}

// Reads one SURF chunk of the given size; null on failure.
ModelSurface* readSurface(ByteStream& file, int size)
{
    ModelSurface* surface = newDefaultSurface();
    if (!surface)
        return nullptr;
    // The size covers the names too, so the end is fixed before they are read. With a size of 40
    // and names taking 10 and 2 bytes, sub-chunks fill the remaining 28. Names that run past the
    // end make readSubChunks fail.
    size_t end = file.pos + size;
    setReadCount(0);
    // One check after both names is enough, because the failure mark stays set and makes the
    // second read return null.
    surface->name = readS0(file);
    surface->sourceName = readS0(file);
    SurfaceTails tails = {};
    bool ok = readCount() >= 0 && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readSurfaceField(sub, id, subSize, surface, &tails);
    });
    if (!ok) {
        // Also releases the layers and shaders filed before the failure.
        freeSurface(surface);
        return nullptr;
    }
    sortSurfaceLists(surface);
    return surface;
}

// Unsigned byte-wise comparison; a null (empty) ordinal sorts as "".
int compareOrdinals(const char* a, const char* b)
{
    // Records without an ordinal therefore come first, and two of them compare equal, which keeps
    // their reading order.
    return strcmp(a ? a : "", b ? b : "");
}

ModelTexture** textureList(ModelSurface* surface, uint32_t channel)
{
    int slot = channelSlot(channel);
    return slot < 0 ? nullptr : channelList(surface, slot);
}

// Frees one record without following next or mending its neighbours' links; whole lists go through
// listFree, which fetches next before each release.
void freePlugin(ModelPlugin* plugin)
{
    if (!plugin)
        return;
    free(plugin->ordinal);
    free(plugin->name);
    free(plugin->data);
    free(plugin);
}

// As with freePlugin, the layer must be unlinked or its whole list on the way out. fileTexture may
// call this because the layer is in no list yet.
void freeTexture(ModelTexture* texture)
{
    if (!texture)
        return;
    free(texture->ordinal);
    free(texture->vmapName);
    free(texture->procName);
    free(texture->procData);
    free(texture->paramName);
    free(texture->itemName);
    free(texture->gradKeys);
    free(texture->gradKeyShapes);
    free(texture->refObject);
    free(texture);
}

void freeSurface(ModelSurface* surface)
{
    if (!surface)
        return;
    free(surface->name);
    free(surface->sourceName);
    free(surface->vertexColorMap);
    listFree(surface->shaders, freePlugin);
    // Goes through the same slots as filing and sorting, so a channel list absent from channelList
    // would never be released.
    for (int slot = 0; slot < kChannelCount; ++slot)
        listFree(*channelList(surface, slot), freeTexture);
    free(surface);
}
