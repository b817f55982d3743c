// The older LWOB form: polygon records with details, old-style surfaces and their
// conversions to textures, clips and velocity envelopes.
#include <gtest/gtest.h>

#include <cmath>

#include "helpers.h"

namespace {

using lwo::makeId;

// A model being read, as the LWOB chunk loop holds it.
struct LwobModel {
    // Members are initialised in the order of their declaration, so the model has to stand before
    // the build state that points into it.
    Model* model = newModel(makeId("LWOB"));
    ModelBuild build = {model, model->layers, model->layers, nullptr, nullptr, nullptr, nullptr};
    // Frees the surfaces, clips and envelopes gathered in the model, so the tests must not free
    // what surface() returns.
    ~LwobModel() { freeModel(model); }

    // Wraps the sub-chunks in a SURF named "Old" and reads it. Clips and envelopes made on the way
    // go to the model through the build state, so their numbers run on over several calls.
    ModelSurface* surface(const std::vector<lwo::SubChunk>& subs)
    {
        lwo::Chunk chunk = lwo::lwobSurfChunk({"Old", subs});
        ByteStream file = streamOf(chunk.data);
        ModelSurface* s = readLwobSurface(file, int(chunk.data.size()), &build);
        if (s)
            listAppend(&model->surfaces, &build.surfaceTail, s);
        return s;
    }
};

// The array type accepts only literals of four letters plus the zero byte, so an ID of the wrong
// length does not compile.
lwo::SubChunk texName(const char (&id)[5], const std::string& name)
{
    return lwo::lwobNameSub(makeId(id), name);
}

// Offset 0 is right as long as the layer holds a single PNTS.
bool readPolygonsInto(ModelLayer& layer, const lwo::Bytes& data)
{
    ByteStream file = streamOf(data);
    return readLwobPolygons(file, int(data.size()), &layer.polygons, 0, layer.points.count);
}

TEST(LwobPolygons, DetailPolygonsBecomeOrdinaryOnes)
{
    ModelLayer layer{};
    buildLayer(layer, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
    // The number after the points is the surface, counted from 1 in the file; the polygons store
    // it from 0. Surface 3 becomes tag 2.
    lwo::LwobPolygon detail{{1, 2, 3}, 3, {}};
    lwo::LwobPolygon withDetail{{0, 1, 2}, 2, {detail}};
    lwo::LwobPolygon line{{0, 3}, 1, {}};
    ASSERT_TRUE(readPolygonsInto(layer, lwo::lwobPolsChunk({withDetail, line}).data));
    // The order is the polygon, then its detail, then the next polygon. Details count like any
    // other polygon.
    ASSERT_EQ(layer.polygons.count, 3);
    EXPECT_EQ(layer.polygons.items[0].surfaceTag, 1);
    EXPECT_EQ(layer.polygons.items[1].surfaceTag, 2);
    EXPECT_EQ(layer.polygons.items[1].corners[2].point, 3);
    const ModelPolygon& two = layer.polygons.items[2];
    EXPECT_EQ(two.cornerCount, 2);
    EXPECT_EQ(two.type, makeId("FACE"));
    EXPECT_EQ(two.surfaceTag, 0);
    EXPECT_EQ(two.flags, 0);

    lwo::Bytes cut = lwo::lwobPolsChunk({line}).data;
    // The surface number is the last word of this record.
    cut.resize(cut.size() - 2);  // the surface number is missing
    EXPECT_FALSE(readPolygonsInto(layer, cut));
    // As with the newer POLS, a failure also drops the three polygons read before.
    EXPECT_EQ(layer.polygons.count, 0);
    EXPECT_FALSE(readPolygonsInto(layer, lwo::lwobPolsChunk({{{0, 4}, 1, {}}}).data));
    // This layer is a plain local without a destructor, so its lists are released by hand.
    freePointList(&layer.points);
    freePolygonList(&layer.polygons);
}

TEST(LwobSurface, FlatValuesAndFlags)
{
    LwobModel m;
    ModelSurface* s = m.surface({lwo::lwobColorSub(255, 0, 51), lwo::u2Sub(makeId("FLAG"), 0x0104),
                                 lwo::i2Sub(makeId("LUMI"), 128), lwo::i2Sub(makeId("DIFF"), -64),
                                 lwo::f4Sub(makeId("VSPC"), 0.125f), lwo::u2Sub(makeId("GLOS"), 1024),
                                 lwo::f4Sub(makeId("RIND"), 1.5f)});
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "Old");
    EXPECT_EQ(s->color[0], 1.0f);
    // Colors are bytes: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(s->color[2], 0.2f);
    EXPECT_EQ(s->sidedness, 3);
    EXPECT_EQ(s->smoothingAngle, 1.56207f);
    EXPECT_EQ(s->colorHighlights, 0.0f);
    // The integer forms are fractions of 256: 128 / 256 = 0.5, and below -64 / 256 = -0.25. The
    // value is signed and not clamped at 0.
    EXPECT_EQ(s->luminosity, 0.5f);
    EXPECT_EQ(s->diffuse, -0.25f);
    // The float form is taken as it stands, without the division by 256.
    EXPECT_EQ(s->specularity, 0.125f);
    // Glossiness is converted on a logarithmic scale. 1024 is 2^10 and gives 10 / 30; the value 1
    // further down is 2^0 and gives 0.
    EXPECT_NEAR(s->glossiness, 1.0 / 3.0, 1e-5);
    EXPECT_EQ(s->refractiveIndex, 1.5f);
    // No sub-chunk sets the bump strength, so this is the default.
    EXPECT_EQ(s->bump, 1.0f);

    ModelSurface* all = m.surface({lwo::u2Sub(makeId("FLAG"), 0x039C), lwo::u2Sub(makeId("GLOS"), 1),
                                   lwo::f4Sub(makeId("VLUM"), 0.5f)});
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->colorHighlights, 1.0f);
    EXPECT_EQ(all->colorFilter, 1.0f);
    EXPECT_EQ(all->diffuseSharpness, 0.5f);
    EXPECT_EQ(all->additiveTransparency, 1.0f);
    EXPECT_EQ(all->glossiness, 0.0f);
    EXPECT_EQ(all->luminosity, 0.5f);
}

TEST(LwobTexture, NamesGiveTypeAndProjection)
{
    struct Case {
        const char* name;
        uint32_t type;
        int projection;
    };
    // The projection is found by words in the name. With both "Cubic" and "Planar" the planar one
    // wins, so the order of the checks matters. An image map without a projection word is planar,
    // and a name that is no image map becomes procedural.
    const Case cases[] = {
        {"Planar Image Map", makeId("IMAP"), 0},
        {"Cylindrical Image Map", makeId("IMAP"), 1},
        {"Spherical Image Map", makeId("IMAP"), 2},
        {"Cubic Image Map", makeId("IMAP"), 3},
        {"Front Projection Image Map", makeId("IMAP"), 4},
        {"Image Map", makeId("IMAP"), 0},
        {"Cubic Planar Image Map", makeId("IMAP"), 0},
        {"Fractal Noise", makeId("PROC"), 0},
    };
    for (const Case& c : cases) {
        // The copied name is handed over to the texture code; the test does not free it.
        ModelTexture* t = makeLwobTexture(copyString(c.name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type, c.type) << c.name;
        EXPECT_EQ(t->projection, c.projection) << c.name;
        EXPECT_EQ(t->size[1], 1.0f);
        EXPECT_EQ(t->opacity, 1.0f);
        EXPECT_EQ(t->enabled, 1);
        if (c.type == makeId("IMAP")) {
            EXPECT_EQ(t->procName, nullptr);
            EXPECT_EQ(t->aaStrength, 1.0f);
            EXPECT_EQ(t->amplitude, 1.0f);
        } else {
            // A procedural texture keeps the full name, as nothing else says which pattern it is.
            EXPECT_STREQ(t->procName, c.name);
        }
        freeTexture(t);
    }
}

TEST(LwobTexture, FlagsPickTheAxisAndOptions)
{
    struct Case {
        unsigned flags;
        bool imageMap;
        int axis;
        int coordSystem, negative, pixelBlend;
        float aaStrength;
    };
    // The axis bits are 1, 2 and 4 for axes 0, 1 and 2. 0x0006 has the bits of axes 1 and 2 and
    // ends at 2; 0x0042 is axis 1 plus the anti-aliasing bit 0x40.
    const Case cases[] = {
        {0x0006, true, 2, 0, 0, 0, 1.0f},   // the last axis bit wins; image maps start with AA 1
        {0x0042, false, 1, 0, 0, 0, 1.0f},  // axis Y with anti-aliasing
        {0x0001, false, 0, 0, 0, 0, 0.0f},
        {0x0038, false, 2, 1, 1, 1, 0.0f},  // no axis bit: the axis set before stays
    };
    for (const Case& c : cases) {
        LwobModel m;
        const char* name = c.imageMap ? "Planar Image Map" : "Ripples";
        std::vector<lwo::SubChunk> subs = {texName("CTEX", name)};
        // Sets axis 2 first, so that the second TFLG, which has no axis bit, has something to
        // preserve.
        if (c.flags == 0x0038)
            subs.push_back(lwo::u2Sub(makeId("TFLG"), 0x04));
        subs.push_back(lwo::u2Sub(makeId("TFLG"), uint16_t(c.flags)));
        ModelSurface* s = m.surface(subs);
        ASSERT_NE(s, nullptr);
        const ModelTexture* t = s->colorTextures;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->axis, c.axis) << c.flags;
        // The axis is kept twice: in the common field and in the one for the kind of texture. The
        // field of the other kind stays 0.
        EXPECT_EQ(c.imageMap ? t->imageAxis : t->procAxis, c.axis) << c.flags;
        EXPECT_EQ(c.imageMap ? t->procAxis : t->imageAxis, 0) << c.flags;
        EXPECT_EQ(t->coordSystem, c.coordSystem) << c.flags;
        EXPECT_EQ(t->negative, c.negative) << c.flags;
        EXPECT_EQ(t->pixelBlend, c.pixelBlend) << c.flags;
        EXPECT_EQ(t->aaStrength, c.aaStrength) << c.flags;
    }
}

TEST(LwobTexture, ChannelsValuesAndIgnoredSubChunks)
{
    LwobModel m;
    // A sub-chunk applies to the texture or shader opened last, so the order of this list decides
    // where each value goes.
    ModelSurface* s = m.surface({
        lwo::vec3Sub(makeId("TSIZ"), {5, 5, 5}),  // before any texture: ignored
        lwo::rawSub(makeId("SDAT"), {1}),         // before any shader: ignored
        texName("DTEX", "Fractal Noise"), lwo::lwobColorSub(makeId("TCLR"), 0, 255, 0),
        lwo::i2Sub(makeId("TVAL"), 64), lwo::f4Sub(makeId("TAMP"), 9.0f),
        lwo::vec3Sub(makeId("TSIZ"), {2, 3, 4}),
        texName("BTEX", "Planar Image Map"), lwo::f4Sub(makeId("TAMP"), 2.0f),
        lwo::lwobColorSub(makeId("TCLR"), 255, 0, 0), lwo::f4Sub(makeId("TAAS"), 0.5f),
        texName("TREF", "Null"),
        texName("SHDR", "Glow"), lwo::rawSub(makeId("SDAT"), {4, 5, 6, 7}),
        texName("LTEX", "Wood"), texName("STEX", "Dots"), texName("RTEX", "Bumps"), texName("TTEX", "Veins"),
    });
    ASSERT_NE(s, nullptr);
    const ModelTexture* noise = s->diffuseTextures;
    ASSERT_NE(noise, nullptr);
    // TCLR first put the color 0, 1, 0 into the three values; TVAL then replaced only the first by
    // 64 / 256.
    EXPECT_EQ(noise->procValue[0], 0.25f);  // TVAL after TCLR
    EXPECT_EQ(noise->procValue[1], 1.0f);
    EXPECT_EQ(noise->amplitude, 0.0f);  // TAMP means nothing to a procedural texture
    EXPECT_EQ(noise->size[0], 2.0f);
    const ModelTexture* bump = s->bumpTextures;
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->amplitude, 2.0f);
    EXPECT_EQ(bump->procValue[0], 0.0f);  // TCLR means nothing to an image map
    EXPECT_EQ(bump->aaStrength, 0.5f);
    EXPECT_EQ(bump->aaFlags, 1);
    EXPECT_STREQ(bump->refObject, "Null");
    ASSERT_EQ(s->shaderCount, 1);
    EXPECT_STREQ(s->shaders->name, "Glow");
    ASSERT_EQ(s->shaders->dataSize, 4);
    // The data comes from the SDAT after the shader's name; the one byte sent before any shader is
    // gone.
    EXPECT_EQ(s->shaders->data[0], 4);
    EXPECT_STREQ(s->luminosityTextures->procName, "Wood");
    EXPECT_STREQ(s->specularityTextures->procName, "Dots");
    EXPECT_STREQ(s->reflectionTextures->procName, "Bumps");
    EXPECT_STREQ(s->transparencyTextures->procName, "Veins");
    // None of the sub-chunks above is a CTEX, so the color channel must stay empty.
    EXPECT_EQ(s->colorTextures, nullptr);
}

TEST(LwobTexture, ImagesBecomeNumberedClips)
{
    LwobModel m;
    ModelSurface* s = m.surface({texName("CTEX", "Planar Image Map"), lwo::s0Sub(makeId("TIMG"), "wall.iff"),
                                 texName("DTEX", "Planar Image Map"),
                                 lwo::s0Sub(makeId("TIMG"), "anim/frame (sequence)"),
                                 lwo::s0Sub(makeId("RIMG"), "sky.iff")});
    ASSERT_NE(s, nullptr);
    // Clips are numbered from 1 in order of appearance, over all textures and the reflection
    // image; 0 stands for no clip.
    EXPECT_EQ(s->colorTextures->clipIndex, 1);
    EXPECT_EQ(s->diffuseTextures->clipIndex, 2);
    EXPECT_EQ(s->reflectionImage, 3);
    EXPECT_EQ(s->reflectionOptions, 3);
    ASSERT_EQ(m.model->clipCount, 3);
    const ModelClip* still = findClip(m.model->clips, 1);
    EXPECT_EQ(still->type, makeId("STIL"));
    EXPECT_STREQ(still->stillName, "wall.iff");
    EXPECT_EQ(still->gamma, 1.0f);
    const ModelClip* sequence = findClip(m.model->clips, 2);
    EXPECT_EQ(sequence->type, makeId("ISEQ"));
    // The ending "(sequence)" marks an image sequence and is cut off together with the blank
    // before it.
    EXPECT_STREQ(sequence->seqPrefix, "anim/frame");
    EXPECT_EQ(sequence->seqDigits, 3);
    EXPECT_STREQ(findClip(m.model->clips, 3)->stillName, "sky.iff");

    EXPECT_EQ(addLwobImageClip(copyString("(sequence)"), &m.build), 4);
    // Nothing is left in front of the ending, so the prefix is null, but the clip is still made
    // and numbered.
    EXPECT_EQ(findClip(m.model->clips, 4)->seqPrefix, nullptr);
    EXPECT_EQ(addLwobImageClip(nullptr, &m.build), 0);  // an empty name makes no clip
    EXPECT_EQ(m.model->clipCount, 4);
}

TEST(LwobTexture, VelocityMovesTheCentreThroughThreeEnvelopes)
{
    LwobModel m;
    ModelSurface* s = m.surface({texName("CTEX", "Planar Image Map"), lwo::vec3Sub(makeId("TCTR"), {1, 2, 3}),
                                 lwo::vec3Sub(makeId("TVEL"), {0.1f, 0, 0}),
                                 texName("DTEX", "Planar Image Map"), lwo::vec3Sub(makeId("TVEL"), {0, 0, -1})});
    ASSERT_NE(s, nullptr);
    // The texture stores only the number of its first envelope. The X, Y and Z envelopes follow
    // one another, so this texture uses 1 to 3 and the second one 4 to 6.
    EXPECT_EQ(s->colorTextures->centerEnvelope, 1);
    EXPECT_EQ(s->diffuseTextures->centerEnvelope, 4);
    ASSERT_EQ(m.model->envelopeCount, 6);
    const char* names[] = {"Position.X", "Position.Y", "Position.Z"};
    // The second key lies at time 1 and holds the centre plus 30 times the velocity: 1 + 0.1 * 30
    // = 4 for X. Y and Z have no velocity and stay at 2 and 3.
    const float ends[] = {4.0f, 2.0f, 3.0f};
    const ModelEnvelope* e = m.model->envelopes;
    for (int i = 0; i < 3; ++i, e = e->next) {
        EXPECT_EQ(e->index, i + 1);
        EXPECT_EQ(e->type, 769 + i);
        EXPECT_STREQ(e->name, names[i]);
        EXPECT_EQ(e->preBehavior, 5);
        EXPECT_EQ(e->postBehavior, 5);
        ASSERT_EQ(e->keyCount, 2);
        EXPECT_EQ(e->keys->time, 0.0f);
        EXPECT_EQ(e->keys->value, float(i + 1));
        EXPECT_EQ(e->keys->shape, makeId("LINE"));
        EXPECT_EQ(e->keys->next->time, 1.0f);
        EXPECT_EQ(e->keys->next->value, ends[i]);
        EXPECT_EQ(e->keys->next->prev, e->keys);
    }
    // After the loop e is the fourth envelope, X of the second texture, so two steps on is its Z.
    // That centre was never set: 0 - 1 * 30 = -30.
    EXPECT_EQ(e->next->next->keys->next->value, -30.0f);  // Z of the second texture
}

TEST(LwobSurface, NamesWithoutTheirZeroByteFail)
{
    LwobModel m;
    // Four letters and then the end of the sub-chunk. The reader must stop at that end rather than
    // look for a zero byte beyond it.
    lwo::SubChunk raw = lwo::rawSub(makeId("CTEX"), {'W', 'o', 'o', 'd'});
    EXPECT_EQ(m.surface({raw}), nullptr);
    raw.id = makeId("SHDR");
    EXPECT_EQ(m.surface({raw}), nullptr);
    // Without any bytes there is not even an empty name, so this fails too.
    EXPECT_EQ(m.surface({lwo::rawSub(makeId("CTEX"), {})}), nullptr);
    // A surface without sub-chunks is valid, which shows that the failures above come from the
    // names.
    EXPECT_NE(m.surface({}), nullptr);
}

}  // namespace
