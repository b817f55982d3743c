// Image clips (CLIP chunks): reading, lookup by number and release.
#include "objreader/reader.h"

namespace {

}  // namespace

// The source sub-chunk, selected by the clip's type; an unknown type reads nothing.
void readClipSource(ByteStream& file, int size, ModelClip* clip)
{
    // The type must be set before the call, and the counter must start at 0 with the source data,
    // because ANIM works out its data length from it.
    switch (clip->type) {
    case modelId("STIL"): clip->stillName = readS0(file); break;
    case modelId("ISEQ"):
        clip->seqDigits = int(readU1(file));
        clip->seqFlags = int(readU1(file));
        clip->seqOffset = readI2(file);
        // These two bytes must still be consumed, or seqStart would be read from them.
        readU2(file);  // reserved
        clip->seqStart = readI2(file);
        clip->seqEnd = readI2(file);
        clip->seqPrefix = readS0(file);
        clip->seqSuffix = readS0(file);
        break;
    case modelId("ANIM"):
        clip->animName = readS0(file);
        clip->animServer = readS0(file);
        // What follows the two strings is the plug-in's data: with a size of 20 and strings of 6
        // and 4 bytes, 10 bytes remain. After a failure the counter is negative and the
        // subtraction would give a false length.
        if (readCount() >= 0)
            clip->animData = readDataBytes(file, size - readCount(), &clip->animDataSize);
        break;
    case modelId("XREF"):
        clip->xrefIndex = readI4(file);
        clip->xrefName = readS0(file);
        break;
    case modelId("STCC"):
        clip->cycleLo = readI2(file);
        clip->cycleHi = readI2(file);
        clip->cycleName = readS0(file);
        break;
    }
}

namespace {

// IFLT, PFLT: a filter plug-in appended to its list.
bool readFilter(ByteStream& file, int size, ModelPlugin** list, ModelPlugin** tail, int* count)
{
    ModelPlugin* filter = allocRecord<ModelPlugin>();
    if (!filter)
        return false;
    filter->name = readS0(file);
    filter->flags = int(readU2(file));
    if (readCount() >= 0)
        filter->data = readDataBytes(file, size - readCount(), &filter->dataSize);
    // The filter is appended even when a read failed, so that freeClip releases it with the clip;
    // the failure itself stays in the counter. The true result only says that the record was
    // allocated.
    listAppend(list, tail, filter);
    *count += 1;
    return true;
}

}  // namespace

// Shared by readClip and readLwo3Clip. Unknown ids are passed over with true; false comes only
// from a filter that could not be allocated, while failed reads show in the counter.
bool readClipField(ByteStream& sub, uint32_t id, int size, ModelClip* clip, ClipTails* tails)
{
    switch (id) {
    case modelId("TIME"):
        clip->startTime = readF4(sub);
        clip->duration = readF4(sub);
        clip->frameRate = readF4(sub);
        break;
    case modelId("CONT"): readValueEnvelope(sub, &clip->contrast, &clip->contrastEnvelope); break;
    case modelId("BRIT"): readValueEnvelope(sub, &clip->brightness, &clip->brightnessEnvelope); break;
    case modelId("SATR"): readValueEnvelope(sub, &clip->saturation, &clip->saturationEnvelope); break;
    case modelId("HUE "): readValueEnvelope(sub, &clip->hue, &clip->hueEnvelope); break;
    case modelId("GAMM"): readValueEnvelope(sub, &clip->gamma, &clip->gammaEnvelope); break;
    case modelId("NEGA"): clip->negative = int(readU2(sub)); break;
    case modelId("IFLT"):
        // The list's tail is kept in tails between calls, so filters stay in file order and the
        // same ClipTails must serve the whole clip.
        return readFilter(sub, size, &clip->imageFilters, &tails->imageFilters, &clip->imageFilterCount);
    case modelId("PFLT"):
        return readFilter(sub, size, &clip->pixelFilters, &tails->pixelFilters, &clip->pixelFilterCount);
    }
    return true;
}

// A clip with its defaults: contrast, brightness, saturation and gamma 1.
ModelClip* newClip()
{
    ModelClip* clip = allocRecord<ModelClip>();
    if (!clip)
        return nullptr;
    // Set before anything is read, so a clip without CONT, BRIT, SATR or GAMM keeps these values.
    clip->contrast = 1.0f;
    clip->brightness = 1.0f;
    clip->saturation = 1.0f;
    clip->gamma = 1.0f;
    return clip;
}

// Reads one CLIP chunk: its index, the source sub-chunk, then the others. Null on failure.
ModelClip* readClip(ByteStream& file, int size)
{
    ModelClip* clip = newClip();
    if (!clip)
        return nullptr;
    // Taken before the index is read, since size covers those 4 bytes too.
    size_t end = file.pos + size;
    setReadCount(0);
    clip->index = readI4(file);
    ClipTails tails = {};
    bool first = true;
    // A clip without a source sub-chunk is broken.
    bool ok = readCount() >= 0 && file.pos < end && end - file.pos >= 6;
    // The 6 bytes required above are one sub-chunk header, a 4-byte id and a 2-byte size: a CLIP
    // of size 9 has 5 left after its index and is rejected.
    ok = ok && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        // Position decides, not the id: the first sub-chunk is taken as the source and its id
        // becomes the type, even one that readClipSource does not know.
        if (first) {
            first = false;
            clip->type = id;
            readClipSource(sub, subSize, clip);
            return true;
        }
        return readClipField(sub, id, subSize, clip, &tails);
    });
    if (!ok) {
        // The half-read clip already owns its strings and filters, so freeing it releases them
        // all.
        freeClip(clip);
        return nullptr;
    }
    return clip;
}

// When two clips share an index, the one earlier in the list is returned; null means no clip has
// it.
ModelClip* findClip(ModelClip* clips, int index)
{
    for (ModelClip* clip = clips; clip; clip = clip->next) {
        if (clip->index == index)
            return clip;
    }
    return nullptr;
}

// Every source field is released whatever the type: the unused ones are null.
void freeClip(ModelClip* clip)
{
    // Accepting null lets callers release a clip without checking that it was created.
    if (!clip)
        return;
    free(clip->stillName);
    free(clip->seqPrefix);
    free(clip->seqSuffix);
    free(clip->animName);
    free(clip->animServer);
    free(clip->animData);
    free(clip->xrefName);
    free(clip->cycleName);
    listFree(clip->imageFilters, freePlugin);
    listFree(clip->pixelFilters, freePlugin);
    free(clip);
}
