// Surfaces: values, texture layers by channel and ordinal, shaders, and broken sub-chunks.
#include <gtest/gtest.h>

#include "helpers.h"

namespace {

using lwo::makeId;

// Writes the sub-chunks out as a SURF chunk and parses only its payload, with the payload's length
// as the byte budget, so each test goes through real file bytes. The caller owns the result and
// releases it with freeSurface; a surface the reader rejects comes back as null.
ModelSurface* surfaceFrom(const std::vector<lwo::SubChunk>& subs, const char* name = "Skin")
{
    lwo::Surface surface;
    surface.name = name;
    surface.subChunks = subs;
    lwo::Chunk chunk = lwo::surfChunk(surface);
    ByteStream file = streamOf(chunk.data);
    return readSurface(file, int(chunk.data.size()));
}

// The channel stays at the ImageMap default, and the tests find these layers in colorTextures. The
// clip number doubles as a tag that tells layers apart after sorting.
lwo::Block colourImage(const std::string& ordinal, uint32_t clip)
{
    lwo::ImageMap map;
    map.ordinal = ordinal;
    map.clip = clip;
    return lwo::imageMapBlock(map);
}

int textureCount(const ModelTexture* list)
{
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

TEST(Surface, DefaultsAndPlainValues)
{
    // One plain value and one value with an envelope index are set; the fields not written here
    // have to come out with the reader's defaults.
    ModelSurface* s = surfaceFrom({lwo::colorSub({1, 0, 0}), lwo::floatEnvSub(makeId("SPEC"), 0.25f, 3)});
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "Skin");
    EXPECT_EQ(s->sourceName, nullptr);
    EXPECT_EQ(s->color[0], 1.0f);
    EXPECT_EQ(s->color[1], 0.0f);
    EXPECT_EQ(s->diffuse, 1.0f);
    EXPECT_EQ(s->glossiness, 0.4f);
    EXPECT_EQ(s->bump, 1.0f);
    EXPECT_EQ(s->refractiveIndex, 1.0f);
    EXPECT_EQ(s->sidedness, 1);
    EXPECT_EQ(s->specularity, 0.25f);
    EXPECT_EQ(s->specularityEnvelope, 3);
    EXPECT_EQ(s->colorTextures, nullptr);
    EXPECT_EQ(s->shaders, nullptr);
    freeSurface(s);

    ModelSurface* bare = newDefaultSurface();
    uint32_t bits;
    // Comparing bit patterns pins the defaults to the last digit, and memcpy reads them without
    // breaking aliasing rules. 0x3F48C88A is the float nearest 0.78431, and 0x3ECCCCCD the one
    // nearest 0.4.
    memcpy(&bits, &bare->color[2], 4);
    EXPECT_EQ(bits, 0x3F48C88Au);
    memcpy(&bits, &bare->glossiness, 4);
    EXPECT_EQ(bits, 0x3ECCCCCDu);
    freeSurface(bare);
}

TEST(Surface, SmallSubChunkVariants)
{
    lwo::Bytes alph;
    lwo::putU2(alph, 2);
    lwo::putF4(alph, 0.5f);
    // ALPH carries a mode and 0.5, then AVAL carries 0.75: the later sub-chunk wins for alpha
    // while the mode from ALPH stays. LINE holds only its two flag bytes, so the line size remains
    // 0. The unknown ZZZZ is passed over without failing the surface.
    ModelSurface* s = surfaceFrom({lwo::u2Sub(makeId("LINE"), 7), lwo::rawSub(makeId("ALPH"), alph),
                                   lwo::f4Sub(makeId("AVAL"), 0.75f), lwo::rawSub(makeId("ZZZZ"), {1, 2, 3})});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lineEnabled, 1);
    EXPECT_EQ(s->lineFlags, 7);
    EXPECT_EQ(s->lineSize, 0.0f);
    EXPECT_EQ(s->alphaMode, 2);
    EXPECT_EQ(s->alpha, 0.75f);
    freeSurface(s);

    // A surface with names and no sub-chunks at all is valid, not an error.
    ModelSurface* namesOnly = surfaceFrom({});
    ASSERT_NE(namesOnly, nullptr);
    EXPECT_STREQ(namesOnly->name, "Skin");
    freeSurface(namesOnly);
}

TEST(Surface, TextureLayersSortedByUnsignedOrdinals)
{
    lwo::Block noChannel = colourImage("\x01", 9);
    noChannel.header.erase(noChannel.header.begin());  // CHAN comes first
    // File order is clip 1, 2, 3, then the layer without a channel, then 4. Compared as signed
    // chars, 0x80 would be -128 and land before 0x7F, so clips 1 and 3 would wrongly precede clip
    // 2.
    ModelSurface* s = surfaceFrom({lwo::blockSub(colourImage("\x80", 1)), lwo::blockSub(colourImage("\x7F", 2)),
                                   lwo::blockSub(colourImage("\x80", 3)), lwo::blockSub(noChannel),
                                   lwo::blockSub(colourImage("", 4))});
    ASSERT_NE(s, nullptr);
    std::vector<int> clips;
    for (ModelTexture* t = s->colorTextures; t; t = t->next)
        clips.push_back(t->clipIndex);
    // The empty ordinal sorts first, 0x7F before 0x80, equal ordinals in file order; the
    // layer without a channel is dropped.
    EXPECT_EQ(clips, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(s->colorTextures->ordinal, nullptr);
    // The list is linked both ways, so sorted insertion has to repair prev as well as next.
    EXPECT_EQ(s->colorTextures->next->prev, s->colorTextures);
    freeSurface(s);
}

TEST(Surface, ProceduralGradientAndShaderBlocks)
{
    lwo::Block proc = lwo::proceduralBlock("\x80", makeId("DIFF"), 2, "Turbulence", {}, {0.5f});
    // Two procedural layers on the same channel cover both forms: one without plug-in data and
    // with a single value, one with four data bytes and three values. Values not present in the
    // file read as 0.
    lwo::Block procWithData = lwo::proceduralBlock("\x81", makeId("DIFF"), 1, "Noise", {1, 2, 3, 4}, {1, 2, 3});
    lwo::Block grad = lwo::gradientBlock("\x80", makeId("TRAN"), 1, "Slope", 0.0f, 2.0f);
    lwo::Bytes keys;
    // A gradient key is five floats, one input and four outputs, so these ten floats make two
    // keys: input 0 with outputs 1, 1, 1, 1, and input 1 with outputs 0, 0, 0, 1.
    for (float f : {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        lwo::putF4(keys, f);
    grad.body.push_back(lwo::rawSub(makeId("FKEY"), keys));
    // Two big-endian 16-bit shapes, 1 and 2, one for each key above.
    grad.body.push_back(lwo::rawSub(makeId("IKEY"), {0, 1, 0, 2}));
    lwo::Block shaderLate = lwo::shaderBlock("\x90", uint16_t(0), "Fog", {});
    lwo::Block shaderEarly = lwo::shaderBlock("\x10", std::nullopt, "Glow", {7, 7});
    shaderEarly.header.push_back(lwo::u2Sub(makeId("NEGA"), 1));  // a header without ENAB
    // A block of unknown type must neither fail the surface nor appear in any of the lists checked
    // below.
    lwo::Block other;
    other.type = makeId("XXXX");
    ModelSurface* s = surfaceFrom({lwo::blockSub(proc), lwo::blockSub(procWithData), lwo::blockSub(grad),
                                   lwo::blockSub(shaderLate), lwo::blockSub(shaderEarly), lwo::blockSub(other)});
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(textureCount(s->diffuseTextures), 2);
    const ModelTexture* p = s->diffuseTextures;
    EXPECT_EQ(p->type, makeId("PROC"));
    EXPECT_STREQ(p->procName, "Turbulence");
    EXPECT_EQ(p->procData, nullptr);  // a plug-in without parameters still loads
    EXPECT_EQ(p->procValue[0], 0.5f);
    EXPECT_EQ(p->procValue[1], 0.0f);
    EXPECT_EQ(p->axis, 2);
    const ModelTexture* q = p->next;
    ASSERT_EQ(q->procDataSize, 4);
    EXPECT_EQ(q->procData[3], 4);
    EXPECT_EQ(q->procValue[2], 3.0f);

    const ModelTexture* g = s->transparencyTextures;
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->paramName, "Slope");
    EXPECT_EQ(g->gradEnd, 2.0f);
    ASSERT_EQ(g->gradKeyCount, 2);
    EXPECT_EQ(g->gradKeys[1].input, 1.0f);
    EXPECT_EQ(g->gradKeys[1].output[3], 1.0f);
    ASSERT_EQ(g->gradKeyShapeCount, 2);
    EXPECT_EQ(g->gradKeyShapes[1], 2);

    // Shaders are sorted by ordinal like textures: Glow at 0x10 comes before Fog at 0x90 although
    // Fog stands first in the file. The unknown block is not counted.
    ASSERT_EQ(s->shaderCount, 2);
    EXPECT_STREQ(s->shaders->name, "Glow");
    EXPECT_EQ(s->shaders->flags, 0);
    ASSERT_EQ(s->shaders->dataSize, 2);
    EXPECT_STREQ(s->shaders->next->name, "Fog");
    EXPECT_EQ(s->shaders->next->data, nullptr);
    EXPECT_EQ(s->shaders->next->flags, 0);
    freeSurface(s);
}

TEST(Surface, RepeatedSubChunksReplaceTheirValues)
{
    // Both VMAP strings sit in the body of one image block, so the second has to replace the first
    // rather than be ignored or appended.
    lwo::Block image = colourImage("\x80", 1);
    image.body.push_back(lwo::s0Sub(makeId("VMAP"), "first"));
    image.body.push_back(lwo::s0Sub(makeId("VMAP"), "second"));
    ModelSurface* s = surfaceFrom({lwo::blockSub(image)});
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->colorTextures->vmapName, "second");
    freeSurface(s);
}

TEST(Surface, BrokenSurfacesFail)
{
    lwo::Block shortHeader = colourImage("\x80", 1);
    lwo::SubChunk blok = lwo::blockSub(shortHeader);
    // Offset 4 is the header's 16-bit size, right after its four-byte type. The outer sub-chunk
    // size stays correct, so only the check of the header against its block can catch this.
    lwo::setU2At(blok.data, 4, 0x7FF0);  // the header claims more than the block holds
    lwo::SubChunk colrTooLong = lwo::colorSub({1, 1, 1});
    // The declared size is written in place of the real one, so the payload seems to run on past
    // the end of the surface.
    colrTooLong.declaredSize = 0x7FFE;
    lwo::SubChunk specCut = lwo::rawSub(makeId("SPEC"), {0x3F, 0x80});  // F4 without its VX
    lwo::Block brokenMapping = colourImage("\x80", 1);
    // Four bytes are dropped before blockSub assembles the block, so the damage lies inside the
    // mapping fields and not in the sizes around them.
    brokenMapping.body[0].data.resize(brokenMapping.body[0].data.size() - 4);
    const std::pair<const char*, std::vector<lwo::SubChunk>> cases[] = {
        {"texture header past its block", {blok}},
        {"sub-chunk size past the surface", {colrTooLong}},
        {"fields past their sub-chunk", {specCut}},
        {"mapping sub-chunk cut", {lwo::blockSub(brokenMapping)}},
    };
    // Any broken sub-chunk discards the whole surface. A half-read one is never handed back, so
    // there is nothing to free here.
    for (const auto& [name, subs] : cases)
        EXPECT_EQ(surfaceFrom(subs), nullptr) << name;
}

}  // namespace
