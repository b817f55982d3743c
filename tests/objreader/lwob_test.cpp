// Whole LWOB (older form) files through loadObject.
#include "tests/objreader/fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lwo;

namespace {

// Starts every test from the same rich object, written in the older LWOB form, and checks the
// records the reader makes of it. The first test goes through a file on disk and the others hand
// over bytes. Expectations depend on each other across tests: the clip and envelope numbers stored
// in a texture refer to records checked in a later test. The last test damages the object in one
// way per case and looks only at whether a model comes back.
TEST(Lwob, RichObjectConvertsToTheSameRecords)
{
    std::string path = tempPath("rich.lwob");
    ASSERT_TRUE(writeFile(path, writeLwob(richLwobObject())));
    Loaded loaded = loadPath(path);
    // The file is removed before the first assertion on the result, since a failed ASSERT returns
    // at once and would leave it behind.
    std::remove(path.c_str());
    ASSERT_NE(loaded.model, nullptr);
    EXPECT_EQ(loaded.out, "Load " + path + "  LightWave 5.xx Format ");
    EXPECT_EQ(loaded.err, "");
    const Model& model = *loaded.model;
    EXPECT_EQ(model.formType, modelId("LWOB"));
    ASSERT_EQ(model.layerCount, 1);
    const ModelLayer& layer = *model.layers;
    EXPECT_EQ(layer.points.count, 5);
    // The quad, its detail triangle, a triangle and a two-point polygon.
    ASSERT_EQ(layer.polygons.count, 4);
    // A detail polygon comes straight after its parent, so the quad's triangle is the second
    // record and the plain triangle the third.
    const int corners[4] = {4, 3, 3, 2};
    const char* surfaces[4] = {"Hull", "Paint", "Bare", "Paint"};
    for (int i = 0; i < 4; ++i) {
        const ModelPolygon& p = layer.polygons.items[i];
        EXPECT_EQ(p.cornerCount, corners[i]) << i;
        EXPECT_EQ(p.type, modelId("FACE")) << i;
        ASSERT_NE(p.surface, nullptr) << i;
        EXPECT_STREQ(p.surface->name, surfaces[i]) << i;
    }
    EXPECT_EQ(model.surfaceCount, 3);
    // nth counts from 0, so 2 is the third and last surface.
    EXPECT_STREQ(nth(model.surfaces, 2)->name, "Bare");
}

TEST(Lwob, SurfaceConversions)
{
    Loaded loaded = loadBytes(writeLwob(richLwobObject()));
    ASSERT_NE(loaded.model, nullptr);
    const ModelSurface* hull = findSurface(*loaded.model, "Hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->color[0], 1.0f);
    // The division runs in double and is then narrowed, giving about 0.502; the exact comparison
    // holds only if the reader arrives at the same float.
    EXPECT_EQ(hull->color[1], float(128 / 255.0));
    EXPECT_EQ(hull->sidedness, 3);                // FLAG 0x0100
    EXPECT_EQ(hull->smoothingAngle, 1.56207f);    // FLAG 0x0004
    EXPECT_EQ(hull->luminosity, 0.5f);
    EXPECT_EQ(hull->diffuse, 0.75f);
    // ln 1024 is about 6.9315, so the expected value is about 0.3333; the tolerance absorbs the
    // rounding to float.
    EXPECT_NEAR(hull->glossiness, std::log(1024.0) / 20.7944, 1e-6);

    const ModelTexture* image = hull->colorTextures;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, modelId("IMAP"));
    EXPECT_EQ(image->projection, 1);
    EXPECT_EQ(image->axis, 1);  // TFLG 0x0042: Y with anti-aliasing
    EXPECT_EQ(image->imageAxis, 1);
    EXPECT_EQ(image->aaFlags, 1);
    EXPECT_EQ(image->center[2], 3.0f);
    EXPECT_EQ(image->size[0], 2.0f);
    EXPECT_EQ(image->amplitude, 0.5f);
    EXPECT_EQ(image->clipIndex, 1);
    // The number of the Position.X envelope, first of the three made from velocities; the envelope
    // test below checks that they are numbered 1 to 3.
    EXPECT_EQ(image->centerEnvelope, 1);

    const ModelTexture* noise = hull->diffuseTextures;
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->type, modelId("PROC"));
    EXPECT_STREQ(noise->procName, "Fractal Noise");
    EXPECT_EQ(noise->procValue[0], 0.25f);  // TVAL after TCLR
    EXPECT_EQ(noise->procValue[1], 0.0f);

    ASSERT_EQ(hull->shaderCount, 1);
    EXPECT_STREQ(hull->shaders->name, "Plastic");
    EXPECT_EQ(hull->shaders->dataSize, 4);

    const ModelSurface* paint = findSurface(*loaded.model, "Paint");
    EXPECT_EQ(paint->diffuse, 0.5f);
    ASSERT_NE(paint->colorTextures, nullptr);
    EXPECT_EQ(paint->colorTextures->projection, 0);
    // Clip 2 is the image sequence that the next test finds by the same number.
    EXPECT_EQ(paint->colorTextures->clipIndex, 2);
}

TEST(Lwob, ImagesBecomeClipsAndVelocitiesEnvelopes)
{
    Loaded loaded = loadBytes(writeLwob(richLwobObject()));
    ASSERT_NE(loaded.model, nullptr);
    const Model& model = *loaded.model;
    ASSERT_EQ(model.clipCount, 2);
    EXPECT_EQ(model.clips->type, modelId("STIL"));
    EXPECT_STREQ(model.clips->stillName, "IMAGES/hull.png");
    const ModelClip* sequence = findClip(model.clips, 2);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->type, modelId("ISEQ"));
    EXPECT_STREQ(sequence->seqPrefix, "IMAGES/anim");
    EXPECT_EQ(sequence->seqDigits, 3);

    ASSERT_EQ(model.envelopeCount, 3);
    const char* names[3] = {"Position.X", "Position.Y", "Position.Z"};
    const float ends[3] = {4, 2, 3};  // centre (1, 2, 3) plus 30 times (0.1, 0, 0)
    for (int i = 0; i < 3; ++i) {
        const ModelEnvelope* e = nth(model.envelopes, i);
        EXPECT_EQ(e->index, i + 1);
        EXPECT_STREQ(e->name, names[i]);
        ASSERT_EQ(e->keyCount, 2);
        EXPECT_EQ(e->keys->time, 0.0f);
        // 0.1 has no exact binary form, hence the tolerance. For X the end value is 1 + 30 * 0.1 =
        // 4.
        EXPECT_NEAR(e->keys->next->value, ends[i], 1e-6);
    }
}

// Replaces only the polygons and keeps the object's five points and three surface names, so valid
// point indices are 0 to 4 and valid surface numbers 1 to 3.
Bytes lwobWithPolygons(std::vector<LwobPolygon> polygons)
{
    LwobObject object = richLwobObject();
    object.polygons = std::move(polygons);
    return writeLwob(object);
}

TEST(Lwob, BrokenFiles)
{
    std::vector<Chunk> emptyPols = lwobChunks(richLwobObject());
    // The empty chunk is added to the object's own POLS, not put in its place.
    emptyPols.insert(emptyPols.begin() + 2, Chunk{makeId("POLS"), {}, std::nullopt});
    Bytes onlyHeader = truncated(writeLwob(richLwobObject()), 12);
    // The 12 bytes kept are the FORM id, the size and the form type. The size counts what follows
    // it, here the 4-byte type alone, so the header is consistent but no chunk follows.
    setFormSize(onlyHeader, 4);
    Bytes pastChunk = lwobWithPolygons({LwobPolygon{{0, 1, 2}, 1, {}}});
    ChunkSpan pols = *findChunk(pastChunk, makeId("POLS"));
    // The data starts 8 bytes in, after id and size, with the corner count. The triangle's record
    // has 2 + 3 * 2 + 2 = 10 bytes, while five points would need 2 + 5 * 2 + 2 = 14.
    setU2At(pastChunk, pols.offset + 8, 5);  // five points announced, three there
    Bytes noZero = writeLwob(richLwobObject());
    ChunkSpan srfs = *findChunk(noZero, makeId("SRFS"));
    // Overwrites all the data, terminators included, but leaves id and size alone, so the chunk
    // still has its right length.
    std::fill(noZero.begin() + long(srfs.offset + 8), noZero.begin() + long(srfs.offset + 8 + srfs.size), 'a');
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    } cases[] = {
        {"nothing after the header", onlyHeader, false},
        {"surface number 0", lwobWithPolygons({LwobPolygon{{0, 1, 2}, 0, {}}}), false},
        {"surface number past SRFS", lwobWithPolygons({LwobPolygon{{0, 1, 2}, 4, {}}}), false},
        {"last surface number", lwobWithPolygons({LwobPolygon{{0, 1, 2}, 3, {}}}), true},
        {"point past the points", lwobWithPolygons({LwobPolygon{{0, 1, 5}, 1, {}}}), false},
        {"polygon past its chunk", pastChunk, false},
        {"SRFS without a zero byte", noZero, false},
        {"empty POLS chunk", formBytes(makeId("LWOB"), emptyPols), true},
    };
    for (const Case& c : cases) {
        Loaded loaded = loadBytes(c.file);
        EXPECT_EQ(loaded.model != nullptr, c.loads) << c.name;
    }
}

}  // namespace
