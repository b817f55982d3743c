// LWO3's nested forms at the top of the file: clips, envelopes and surfaces, read through the
// LWO2 sub-chunk fields they share.
#include "objreader/reader.h"

namespace {

// FORM CLIP: the index in a blank chunk, then the source as a form of its kind (STIL, ISEQ,
// ...) whose blank chunk holds LWO2's source data, then the clip's other sub-chunks.
ModelClip* readLwo3Clip(ByteStream& form)
{
    ModelClip* clip = newClip();
    if (!clip)
        return nullptr;
    ClipTails tails = {};
    bool indexed = false;
    bool sourced = false;
    bool ok = readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int size, bool isForm) {
        if (!isForm && id == kBlankId) {
            if (!indexed)
                clip->index = readI4(child);
            indexed = true;
            return true;
        }
        if (isForm && !sourced) {
            sourced = true;
            clip->type = id;
            ByteStream source;
            if (!findBlankChunk(child, &source))
                return false;
            setReadCount(0);
            readClipSource(source, int(source.size - source.pos), clip);
            return readCount() >= 0;
        }
        return readLwo3Field(child, id, size, isForm, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readClipField(sub, subId, subSize, clip, &tails);
        });
    });
    // Like an LWO2 clip, one without its index or source is broken.
    if (!ok || !indexed || !sourced) {
        freeClip(clip);
        return nullptr;
    }
    return clip;
}

// FORM ENVL: the VX index in a blank chunk, then LWO2's envelope sub-chunks with 4-byte sizes.
ModelEnvelope* readLwo3Envelope(ByteStream& form)
{
    ModelEnvelope* envelope = allocRecord<ModelEnvelope>();
    if (!envelope)
        return nullptr;
    EnvelopeTails tails = {};
    bool indexed = false;
    bool ok = readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int size, bool isForm) {
        if (!isForm && id == kBlankId) {
            if (!indexed)
                envelope->index = readVX(child);
            indexed = true;
            return true;
        }
        return readLwo3Field(child, id, size, isForm, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readEnvelopeField(sub, subId, subSize, envelope, &tails);
        });
    });
    if (!ok || !indexed) {
        freeEnvelope(envelope);
        return nullptr;
    }
    listSortStable(&envelope->keys, compareKeyTimes);
    return envelope;
}

// A FORM BLOK beside the node graph: a texture layer filed by its own channel.
bool readSurfaceBlock(ByteStream& block, ModelSurface* surface, SurfaceTails* tails)
{
    ModelTexture* texture = nullptr;
    if (!readLwo3Block(block, &texture))
        return false;
    if (texture)
        fileTexture(surface, texture, tails);
    return true;
}

// FORM SURF: the names in a blank chunk, the surface's own sub-chunks (SMAN, SIDE, ...) with
// 4-byte sizes, and the node graph that holds its look.
ModelSurface* readLwo3Surface(ByteStream& form, ModelBuild* build)
{
    ModelSurface* surface = newDefaultSurface();
    if (!surface)
        return nullptr;
    SurfaceTails tails = {};
    bool named = false;
    bool graph = false;
    bool ok = readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int size, bool isForm) {
        if (!isForm && id == kBlankId) {
            // The source name (often empty) may be left out.
            if (!named) {
                surface->name = readS0(child);
                if (child.pos < child.size)
                    surface->sourceName = readS0(child);
            }
            named = true;
            return true;
        }
        if (isForm && id == modelId("NODS")) {
            graph = true;
            return readNodeGraph(child, surface, &tails, build);
        }
        if (isForm && id == modelId("SSHA"))
            return true;  // the renderer's integrator: nothing the show draws
        if (isForm && id == modelId("BLOK"))
            return readSurfaceBlock(child, surface, &tails);
        return readLwo3Field(child, id, size, isForm, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readSurfaceField(sub, subId, subSize, surface, &tails);
        });
    });
    if (!ok || !named) {
        freeSurface(surface);
        return nullptr;
    }
    if (!graph)
        warnNoMaterial(build, surface);
    sortSurfaceLists(surface);
    return surface;
}

}  // namespace

bool findBlankChunk(ByteStream& form, ByteStream* values)
{
    *values = {form.data, form.size, form.size};
    bool found = false;
    return readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int, bool isForm) {
        if (!found && !isForm && id == kBlankId) {
            *values = child;
            found = true;
        }
        return true;
    });
}

bool readLwo3Form(ByteStream& chunk, ModelBuild* build)
{
    setReadCount(0);
    uint32_t type = readU4(chunk);
    if (readCount() < 0)
        return false;
    switch (type) {
    case modelId("SURF"): return addSurface(build, readLwo3Surface(chunk, build));
    case modelId("CLIP"): return addClip(build, readLwo3Clip(chunk));
    case modelId("ENVL"): return addEnvelope(build, readLwo3Envelope(chunk));
    }
    return true;
}
