// Texture layers: one IMAP, PROC or GRAD block of a surface, with its header and mapping, and
// the fields of their sub-chunks, which LWO3 blocks read too.
#include "objreader/reader.h"

namespace {

// Treats the next size bytes as sub-chunks and hands each to readMappingField; the image,
// procedural and gradient readers all send their TMAP here, so a mapping is stored the same way
// for the three kinds.
bool readTextureMapping(ByteStream& file, int size, ModelTexture* texture)
{
    return readSubChunks(file, file.pos + size, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readMappingField(sub, id, subSize, texture);
    });
}

// The ordinal string, then CHAN, OPAC, ENAB, NEGA and AXIS sub-chunks.
bool readTextureHeader(ByteStream& file, int size, ModelTexture* texture)
{
    // Taken before the ordinal is read, because that read moves file.pos: with size 30 and an
    // ordinal filling 4 bytes, the sub-chunks get the remaining 26.
    size_t end = file.pos + size;
    // The read count is shared by the read functions and turns negative on failure, so it is
    // cleared here to make the test below speak for the ordinal alone.
    setReadCount(0);
    texture->ordinal = readS0(file);
    if (readCount() < 0)
        return false;
    return readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readTextureHeaderField(sub, id, subSize, texture);
    });
}

// An ID without a case changes nothing and still returns true, so an unfamiliar sub-chunk does not
// reject the layer. Strings go through replaceOwned because the same ID can occur more than once
// in a block.
bool readImageMapField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture)
{
    switch (id) {
    case modelId("TMAP"): return readTextureMapping(sub, size, texture);
    case modelId("PROJ"): texture->projection = int(readU2(sub)); break;
    case modelId("VMAP"): replaceOwned(&texture->vmapName, readS0(sub)); break;
    // Kept apart from the header's AXIS, which readTextureHeaderField stores in axis.
    case modelId("AXIS"): texture->imageAxis = int(readU2(sub)); break;
    case modelId("IMAG"): texture->clipIndex = readVX(sub); break;
    case modelId("WRAP"):
        texture->wrapWidth = int(readU2(sub));
        texture->wrapHeight = int(readU2(sub));
        break;
    case modelId("WRPW"): readValueEnvelope(sub, &texture->wrapWidthAmount, &texture->wrapWidthEnvelope); break;
    case modelId("WRPH"): readValueEnvelope(sub, &texture->wrapHeightAmount, &texture->wrapHeightEnvelope); break;
    case modelId("AAST"):
        texture->aaFlags = int(readU2(sub));
        texture->aaStrength = readF4(sub);
        break;
    case modelId("PIXB"): texture->pixelBlend = int(readU2(sub)); break;
    case modelId("STCK"): readValueEnvelope(sub, &texture->stickValue, &texture->stickEnvelope); break;
    case modelId("TAMP"): readValueEnvelope(sub, &texture->amplitude, &texture->amplitudeEnvelope); break;
    }
    return true;
}

bool readProceduralField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture)
{
    switch (id) {
    case modelId("TMAP"): return readTextureMapping(sub, size, texture);
    case modelId("AXIS"): texture->procAxis = int(readU2(sub)); break;
    case modelId("VALU"):
        // Holds one to three floats: the first is read whatever the size, each further one only if
        // size covers it. Size 4 gives one value, 8 gives two and 12 gives three.
        for (int k = 0; k < 3 && (k == 0 || size >= 4 * (k + 1)); ++k)
            texture->procValue[k] = readF4(sub);
        break;
    case modelId("FUNC"):
        replaceOwned(&texture->procName, readS0(sub));
        // Must come before the subtraction below: a negative count would make the data length
        // larger than the sub-chunk. With size 20 and a name that took 8 bytes, 12 bytes of data
        // remain.
        if (readCount() < 0)
            return false;
        // A plug-in without parameters has nothing after its name.
        replaceOwned(&texture->procData, readDataBytes(sub, size - readCount(), &texture->procDataSize));
        break;
    }
    return true;
}

// FKEY: keys of an input and four outputs (20 bytes each).
bool readGradientKeys(ByteStream& file, int size, ModelTexture* texture)
{
    // Rounds down, so 45 bytes give 2 keys and the last 5 bytes are not read as a key.
    int count = size / 20;
    // Old keys go before the new count is looked at, so a repeated FKEY replaces the earlier one
    // and an empty FKEY leaves a null array with count 0.
    replaceOwned(&texture->gradKeys, static_cast<ModelGradientKey*>(nullptr));
    texture->gradKeyCount = 0;
    if (count == 0)
        return true;
    texture->gradKeys = static_cast<ModelGradientKey*>(calloc(size_t(count), sizeof(ModelGradientKey)));
    if (!texture->gradKeys)
        return false;
    // Set only once the array exists, so a failed allocation leaves the count at 0 beside the null
    // pointer.
    texture->gradKeyCount = count;
    for (int i = 0; i < count; ++i) {
        texture->gradKeys[i].input = readF4(file);
        for (int k = 0; k < 4; ++k)
            texture->gradKeys[i].output[k] = readF4(file);
    }
    return true;
}

// IKEY: one U2 shape per key.
bool readGradientShapes(ByteStream& file, int size, ModelTexture* texture)
{
    // Rounds down as for the keys: 5 bytes give 2 shapes. The shapes have a count of their own,
    // and nothing here ties it to gradKeyCount.
    int count = size / 2;
    replaceOwned(&texture->gradKeyShapes, static_cast<uint16_t*>(nullptr));
    texture->gradKeyShapeCount = 0;
    if (count == 0)
        return true;
    texture->gradKeyShapes = static_cast<uint16_t*>(calloc(size_t(count), sizeof(uint16_t)));
    if (!texture->gradKeyShapes)
        return false;
    texture->gradKeyShapeCount = count;
    for (int i = 0; i < count; ++i)
        texture->gradKeyShapes[i] = uint16_t(readU2(file));
    return true;
}

// FKEY and IKEY return their reader's result because they allocate arrays and can fail; TMAP
// passes on the result of its nested sub-chunks.
bool readGradientField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture)
{
    switch (id) {
    case modelId("TMAP"): return readTextureMapping(sub, size, texture);
    case modelId("PNAM"): replaceOwned(&texture->paramName, readS0(sub)); break;
    case modelId("INAM"): replaceOwned(&texture->itemName, readS0(sub)); break;
    case modelId("GRST"): texture->gradStart = readF4(sub); break;
    case modelId("GREN"): texture->gradEnd = readF4(sub); break;
    case modelId("GRPT"): texture->gradRepeat = int(readU2(sub)); break;
    case modelId("FKEY"): return readGradientKeys(sub, size, texture);
    case modelId("IKEY"): return readGradientShapes(sub, size, texture);
    }
    return true;
}

}  // namespace

// The size is unused, since every field here has a layout that tells its own length. FALL depends
// on order: the type comes before the vector and its envelope.
bool readMappingField(ByteStream& sub, uint32_t id, int, ModelTexture* texture)
{
    switch (id) {
    case modelId("SIZE"): readVectorEnvelope(sub, texture->size, &texture->sizeEnvelope); break;
    case modelId("CNTR"): readVectorEnvelope(sub, texture->center, &texture->centerEnvelope); break;
    case modelId("ROTA"): readVectorEnvelope(sub, texture->rotation, &texture->rotationEnvelope); break;
    case modelId("FALL"):
        texture->falloffType = int(readU2(sub));
        readVectorEnvelope(sub, texture->falloff, &texture->falloffEnvelope);
        break;
    case modelId("OREF"): replaceOwned(&texture->refObject, readS0(sub)); break;
    case modelId("CSYS"): texture->coordSystem = int(readU2(sub)); break;
    }
    return true;
}

// Runs for the sub-chunks inside the header, after the ordinal. A field whose sub-chunk is absent
// keeps the value from newTexture, such as opacity 1.
bool readTextureHeaderField(ByteStream& sub, uint32_t id, int, ModelTexture* texture)
{
    switch (id) {
    case modelId("CHAN"): texture->channel = readU4(sub); break;
    case modelId("OPAC"):
        texture->opacityType = uint16_t(readU2(sub));
        readValueEnvelope(sub, &texture->opacity, &texture->opacityEnvelope);
        break;
    case modelId("ENAB"): texture->enabled = uint16_t(readU2(sub)); break;
    case modelId("NEGA"): texture->negative = uint16_t(readU2(sub)); break;
    case modelId("AXIS"): texture->axis = uint16_t(readU2(sub)); break;
    }
    return true;
}

// Chooses the reader by the layer's type, which must therefore be set before any field is read.
// The same ID can land in different members: AXIS fills imageAxis for IMAP and procAxis for PROC.
// Any type other than these two is read as a gradient.
bool readTextureField(ByteStream& sub, uint32_t id, int size, ModelTexture* texture)
{
    if (texture->type == modelId("IMAP"))
        return readImageMapField(sub, id, size, texture);
    if (texture->type == modelId("PROC"))
        return readProceduralField(sub, id, size, texture);
    return readGradientField(sub, id, size, texture);
}

// A texture layer with its defaults: opacity 1, enabled, unit size.
ModelTexture* newTexture(uint32_t type)
{
    ModelTexture* texture = allocRecord<ModelTexture>();
    if (!texture)
        return nullptr;
    texture->type = type;
    texture->opacity = 1.0f;
    texture->enabled = 1;
    // The projections divide by size, so a layer without a SIZE sub-chunk needs a non-zero value
    // here.
    for (float& s : texture->size)
        s = 1.0f;
    return texture;
}

// Reads one texture block; size counts the bytes after the block's type ID. Null on failure.
ModelTexture* readTexture(ByteStream& file, int size, uint32_t type)
{
    ModelTexture* texture = newTexture(type);
    if (!texture)
        return nullptr;
    // Fixed before the header length is read, because size includes those two bytes.
    size_t end = file.pos + size;
    setReadCount(0);
    // An odd length is rounded up to take in the pad byte: 27 becomes 28.
    int headerSize = int(evenSize(readU2(file)));
    // The tests run in this order so that a failed length read is never used, and a header longer
    // than the rest of the block is refused before it is parsed. With size 100, the two length
    // bytes leave at most 98 for the header.
    bool ok = readCount() >= 0 && size_t(headerSize) <= end - file.pos &&
              readTextureHeader(file, headerSize, texture);
    // Continues from where the header reader stopped, up to the end of the block, and is skipped
    // when the header failed.
    ok = ok && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readTextureField(sub, id, subSize, texture);
    });
    // A failure at any stage releases the partly filled layer, so the caller receives either a
    // layer it owns or null.
    if (!ok) {
        freeTexture(texture);
        return nullptr;
    }
    return texture;
}
