// Whole LWO2 files through loadObject: what lands in the Model, and what is printed.
#include "tests/objreader/fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace lwo;

namespace {

// Each TEST_F gets a fresh instance, so the sample object is written, loaded and deleted once per
// test. A fatal failure in SetUp keeps the test body from running, which is why the bodies use
// model, main and child without checking them for null.
class RichObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any step that can fail, so TearDown has a name to delete even when SetUp
        // stops early.
        path = tempPath("rich.lwo");
        ASSERT_TRUE(writeFile(path, writeLwo2(richObject())));
        loaded = loadPath(path);
        ASSERT_NE(loaded.model, nullptr);
        model = loaded.model.get();
        main = model->layers;
        child = main->next;
        ASSERT_NE(child, nullptr);
    }
    void TearDown() override { std::remove(path.c_str()); }

    std::string path;
    Loaded loaded;
    // These three pointers borrow from loaded.model and stay valid just as long as loaded keeps
    // that model.
    const Model* model = nullptr;
    const ModelLayer* main = nullptr;
    const ModelLayer* child = nullptr;
};

// The console text comes in two pieces: "Load <path> " ends in a blank and " LightWave 6.xx Format
// " starts with one, hence the double space. The comparison is exact, so an added newline would
// fail it.
TEST_F(RichObject, PrintsExactlyTheTwoConsoleLinesOnStdout)
{
    EXPECT_EQ(loaded.out, "Load " + path + "  LightWave 6.xx Format ");
    EXPECT_EQ(loaded.err, "");
    // A successful load leaves both failure fields at their unset values.
    EXPECT_EQ(loaded.failId, kUnsetId);
    EXPECT_EQ(loaded.failPos, kUnsetPos);
}

TEST_F(RichObject, LayersHoldTheirOwnGeometry)
{
    EXPECT_EQ(model->formType, modelId("LWO2"));
    EXPECT_EQ(model->layerCount, 2);
    EXPECT_STREQ(main->name, "main");
    EXPECT_EQ(main->points.count, 12);
    EXPECT_EQ(main->polygons.count, 7);
    // Six quads and one triangle give 27 corners.
    EXPECT_EQ(main->polygons.cornerTotal, 6 * 4 + 3);
    // Box order is the three minima, then the three maxima.
    const float mainBox[6] = {-1, -1, -1, 3, 1, 1};  // computed: no BBOX chunk
    for (int i = 0; i < 6; ++i) EXPECT_EQ(main->bbox[i], mainBox[i]) << i;

    EXPECT_STREQ(child->name, "child");
    EXPECT_EQ(child->index, 1);
    // The parent is held as a layer index, so 0 names the main layer and does not mean that there
    // is no parent.
    EXPECT_EQ(child->parent, 0);
    EXPECT_EQ(child->points.count, 4);
    EXPECT_EQ(child->polygons.count, 1);
    EXPECT_EQ(child->polygons.items[0].corners[0].point, 0);  // indexes are per layer
    for (int i = 0; i < 6; ++i) EXPECT_EQ(child->bbox[i], i < 3 ? -5.0f : 5.0f) << i;  // from BBOX
}

TEST_F(RichObject, PolygonTagsAndPointLinks)
{
    const ModelPolygon* polygons = main->polygons.items;
    EXPECT_EQ(polygons[0].part, 2);  // "Lid"
    EXPECT_EQ(polygons[0].smoothGroup, 1);
    EXPECT_EQ(polygons[0].type, modelId("FACE"));
    const ModelPolygon& triangle = polygons[6];
    EXPECT_EQ(triangle.cornerCount, 3);
    // LWO2 packs a polygon's corner count and flags in one 16-bit word: the low 10 bits count, the
    // upper 6 are flags. The flags stay in place unshifted, so 0x8003 splits into 3 and 0x8000.
    EXPECT_EQ(triangle.flags, 0x8000);
    ASSERT_NE(triangle.surface, nullptr);
    EXPECT_STREQ(triangle.surface->name, "Bare");
    // Point 0 is a corner of the -z, -x and -y faces (polygons 1, 3, 5).
    const ModelPoint& p0 = main->points.items[0];
    // The count has to hold before the array is read. Indices come in polygon order.
    ASSERT_EQ(p0.polygonCount, 3);
    EXPECT_EQ(p0.polygonIndices[0], 1);
    EXPECT_EQ(p0.polygonIndices[1], 3);
    EXPECT_EQ(p0.polygonIndices[2], 5);
    // The fourth point of the triangle's quad is used by no polygon.
    EXPECT_EQ(main->points.items[11].polygonCount, 0);
    // No links means a null array, so a caller has to go by the count.
    EXPECT_EQ(main->points.items[11].polygonIndices, nullptr);
}

// Values are stored once in the map, and points or corners refer to them by a pair of map pointer
// and entry index. Maps with perPolygon 0 are linked from points through vmapRefs, those with
// perPolygon 1 from single corners through vmadRefs.
TEST_F(RichObject, VertexMapsAreLinkedToPointsAndCorners)
{
    ASSERT_EQ(main->vmapCount, 2);
    const ModelVertexMap* uv = main->vmaps;
    const ModelVertexMap* seam = uv->next;
    EXPECT_STREQ(uv->name, "uv");
    EXPECT_EQ(uv->type, modelId("TXUV"));
    EXPECT_EQ(uv->dim, 2);
    EXPECT_EQ(uv->count, 12);
    EXPECT_EQ(uv->perPolygon, 0);
    EXPECT_EQ(seam->perPolygon, 1);
    EXPECT_EQ(seam->count, 2);
    // Indexed by entry, then by component.
    EXPECT_EQ(seam->values[1][0], 0.75f);
    ASSERT_EQ(main->points.items[3].vmapCount, 1);
    EXPECT_EQ(main->points.items[3].vmapRefs[0].map, uv);
    // The map has one entry for each of the 12 points, so point 3 leads to entry 3.
    EXPECT_EQ(main->points.items[3].vmapRefs[0].index, 3);
    // The seam entries name points 4 and 5 of polygon 0 (corners 0 and 1).
    const ModelCorner* corners = main->polygons.items[0].corners;
    ASSERT_EQ(corners[0].vmadCount, 1);
    EXPECT_EQ(corners[0].vmadRefs[0].map, seam);
    // Corner 1 is the second seam entry, index 1; corner 2 has no entry, so its count stays 0.
    EXPECT_EQ(corners[1].vmadRefs[0].index, 1);
    EXPECT_EQ(corners[2].vmadCount, 0);
}

// The list begins with Body and Glass; Bare comes last and carries default values.
TEST_F(RichObject, SurfacesFromFileThenDefaults)
{
    ASSERT_EQ(model->surfaceCount, 3);
    EXPECT_STREQ(nth(model->surfaces, 0)->name, "Body");
    EXPECT_STREQ(nth(model->surfaces, 1)->name, "Glass");
    const ModelSurface* bare = nth(model->surfaces, 2);
    EXPECT_STREQ(bare->name, "Bare");
    uint32_t bits;
    // Compares the bit pattern of the default grey: 0x3F48C88A is the float nearest 0.78431. The
    // memcpy reads the bits without breaking the aliasing rules.
    std::memcpy(&bits, &bare->color[1], 4);
    EXPECT_EQ(bits, 0x3F48C88Au);
    EXPECT_EQ(bare->diffuse, 1.0f);
    EXPECT_EQ(bare->sidedness, 1);

    const ModelSurface* glass = findSurface(*model, "Glass");
    EXPECT_EQ(glass->transparency, 0.75f);
    // An envelope is kept as its index beside the plain value, not as a pointer, and does not
    // replace the 0.75.
    EXPECT_EQ(glass->transparencyEnvelope, 1);
    EXPECT_EQ(glass->alphaMode, 2);
    EXPECT_EQ(glass->alpha, 0.5f);
    EXPECT_EQ(glass->glossiness, 0.4f);
    EXPECT_EQ(glass->colorTextures, nullptr);
    EXPECT_EQ(child->polygons.items[0].texCoords, nullptr);
}

// Each texture block joins the list of the channel it acts on, so the image, the procedural and
// the gradient are found at the heads of three different lists.
TEST_F(RichObject, BodyBlocksLandInTheirChannels)
{
    const ModelSurface* body = findSurface(*model, "Body");
    EXPECT_EQ(body->color[1], 0.5f);
    EXPECT_EQ(body->specularity, 0.5f);
    EXPECT_EQ(body->smoothingAngle, 1.5707964f);
    EXPECT_EQ(body->sidedness, 3);
    EXPECT_EQ(body->lineEnabled, 1);
    EXPECT_EQ(body->lineSize, 2.0f);

    const ModelTexture* image = body->colorTextures;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, modelId("IMAP"));
    EXPECT_EQ(image->projection, 1);
    EXPECT_EQ(image->axis, 1);
    // Refers to a clip by its own index, the one findClip looks up, not by its place in the clip
    // list.
    EXPECT_EQ(image->clipIndex, 1);
    EXPECT_EQ(image->size[2], 2.0f);

    const ModelTexture* procedural = body->diffuseTextures;
    ASSERT_NE(procedural, nullptr);
    EXPECT_STREQ(procedural->procName, "Turbulence");
    ASSERT_EQ(procedural->procDataSize, 4);
    EXPECT_EQ(procedural->procData[3], 4);
    EXPECT_EQ(procedural->procValue[1], 0.25f);
    EXPECT_EQ(procedural->procValue[2], 0.0f);

    const ModelTexture* gradient = body->specularityTextures;
    ASSERT_NE(gradient, nullptr);
    EXPECT_STREQ(gradient->paramName, "Slope");
    ASSERT_EQ(gradient->gradKeyCount, 2);
    EXPECT_EQ(gradient->gradKeys[1].input, 1.0f);
    ASSERT_EQ(gradient->gradKeyShapeCount, 2);
    EXPECT_EQ(gradient->gradKeyShapes[1], 1);

    ASSERT_EQ(body->shaderCount, 1);
    EXPECT_STREQ(body->shaders->name, "Edger");
    EXPECT_EQ(body->shaders->flags, 1);
    EXPECT_EQ(body->shaders->dataSize, 2);
}

TEST_F(RichObject, CylindricalCoordinatesOnTheBody)
{
    // Body maps cylindrically on Y, size 2, centre 0; the triangle's surface has no texture.
    EXPECT_EQ(main->polygons.items[6].texCoords, nullptr);
    const ModelPolygon& top = main->polygons.items[0];  // +z face: points 4, 5, 7, 6
    ASSERT_NE(top.texCoords, nullptr);
    // Point 7 is (1, 1, 1): angle pi/4 around Y, so u = 0.875; v = 0.5 - 1/2.
    EXPECT_NEAR(top.texCoords[2 * 2], 0.875, 1e-6);
    // Coordinates are u, v pairs in corner order. Point 7 is corner 2 of the face, so its u is at
    // 4 and its v at 5.
    EXPECT_NEAR(top.texCoords[2 * 2 + 1], 0.0, 1e-6);
    // Point 4 is (-1, -1, 1): u = 1 - (7/8 turn), v = 1.
    EXPECT_NEAR(top.texCoords[0], 0.125, 1e-6);
    // Point 4 has y = -1, so v = 0.5 + 1/2 = 1: v grows downwards.
    EXPECT_NEAR(top.texCoords[1], 1.0, 1e-6);
}

TEST_F(RichObject, ClipsAndEnvelope)
{
    ASSERT_EQ(model->clipCount, 2);
    const ModelClip* still = findClip(model->clips, 1);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->type, modelId("STIL"));
    EXPECT_STREQ(still->stillName, "IMAGES/body.png");
    EXPECT_EQ(still->gamma, 1.0f);
    const ModelClip* sequence = findClip(model->clips, 2);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->seqDigits, 3);
    // A negative offset has to survive, so the 16-bit field must be read as signed.
    EXPECT_EQ(sequence->seqOffset, -1);
    EXPECT_EQ(sequence->seqEnd, 30);
    EXPECT_STREQ(sequence->seqPrefix, "frames/img");
    EXPECT_STREQ(sequence->seqSuffix, ".png");
    EXPECT_EQ(sequence->frameRate, 25.0f);
    EXPECT_EQ(sequence->contrast, 0.5f);
    ASSERT_EQ(sequence->imageFilterCount, 1);
    EXPECT_STREQ(sequence->imageFilters->name, "Blur");
    EXPECT_EQ(sequence->imageFilters->dataSize, 2);

    ASSERT_EQ(model->envelopeCount, 1);
    const ModelEnvelope* envelope = model->envelopes;
    EXPECT_STREQ(envelope->name, "Position.X");
    EXPECT_EQ(envelope->type, 0x301);
    ASSERT_EQ(envelope->keyCount, 3);
    // Read at times 2, 0, 1; kept in time order, the span on the key it followed.
    const float times[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nth(envelope->keys, i)->time, times[i]);
    // The key read last, at time 1, lands in the middle after sorting. Attaching its span to the
    // tail of the sorted list would give TCB to the key at time 2 instead.
    const ModelKey* middle = nth(envelope->keys, 1);
    EXPECT_EQ(middle->value, 10.0f);
    EXPECT_EQ(middle->shape, modelId("TCB "));
    EXPECT_EQ(middle->continuity, -0.5f);
}

// Both failures yield a null model and print the load line with its trailing blank but no format
// words. Nothing goes to stderr.
TEST(LoadConsole, FailuresPrintOnlyTheLoadLine)
{
    Bytes broken = truncated(writeLwo2(richObject()), 100);
    Loaded failed = loadBytes(broken, "cut.lwo");
    EXPECT_EQ(failed.model, nullptr);
    EXPECT_EQ(failed.out, "Load " + tempPath("cut.lwo") + " ");
    EXPECT_EQ(failed.err, "");

    Loaded missing = loadPath(tempPath("no-such-file.lwo"));
    EXPECT_EQ(missing.model, nullptr);
    EXPECT_EQ(missing.out, "Load " + tempPath("no-such-file.lwo") + " ");
    // With no file to read there is no chunk or position to blame, so both fields stay unset.
    EXPECT_EQ(missing.failId, kUnsetId);
    EXPECT_EQ(missing.failPos, kUnsetPos);
}

// Two quads meeting at a right angle along the edge of points 2 and 3.
Object rightAngleObject(float smoothingAngle, uint32_t wallGroup)
{
    Object object;
    Layer layer;
    uint32_t tag = tagIndex(object, "S");
    layer.points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    addPolygon(layer, {0, 1, 2, 3}, tag);  // floor, facing +y
    addPolygon(layer, {3, 4, 5, 2}, tag);  // wall, facing +x
    // Group 7 separates the wall from the floor, which keeps its default group.
    layer.polygons[1].smoothGroup = wallGroup;
    // push_back copies the layer, so its points, polygons and group must be complete by now.
    object.layers.push_back(layer);
    Surface surface = plainSurface("S", {1, 1, 1});
    surface.subChunks.push_back(smoothingSub(smoothingAngle));
    object.surfaces.push_back(surface);
    return object;
}

// Two faces share a corner normal when their angle is within the surface's smoothing angle and
// their smoothing groups match. Each case after the first breaks one of these conditions.
TEST(LoadNormals, RightAngleSmoothsOnlyUpToTheSmoothingAngle)
{
    // The floor's (0, 1, 0) and the wall's (1, 0, 0) add up to (1, 1, 0), which has 0.7071 in x
    // and y once normalised.
    const float half = float(std::sqrt(0.5));
    struct Case {
        const char* name;
        float angle;
        uint32_t wallGroup;
        bool smoothed;
    } cases[] = {
        {"exactly pi/2 as a float", 1.5707964f, kNoTag, true},
        {"just below pi/2", 1.5f, kNoTag, false},
        {"smoothing off", 0.0f, kNoTag, false},
        {"other smoothing group", 1.5707964f, 7, false},
    };
    for (const Case& c : cases) {
        Loaded loaded = loadBytes(writeLwo2(rightAngleObject(c.angle, c.wallGroup)));
        ASSERT_NE(loaded.model, nullptr) << c.name;
        const ModelPolygon& floor = loaded.model->layers->polygons.items[0];
        // Smoothing changes corner normals; the polygon's own normal stays flat in each case.
        EXPECT_EQ(floor.normal[1], 1.0f) << c.name;
        const float* shared = floor.corners[3].normal;  // point 3 lies on the wall too
        // Point 0 belongs to the floor alone, so there is nothing to blend with.
        const float* alone = floor.corners[0].normal;
        EXPECT_NEAR(shared[0], c.smoothed ? half : 0.0f, 1e-6) << c.name;
        EXPECT_NEAR(shared[1], c.smoothed ? half : 1.0f, 1e-6) << c.name;
        EXPECT_EQ(alone[1], 1.0f) << c.name;
    }
}

// Ordinals must compare as unsigned bytes: 0x7F is 127 and 0x80 is 128. Taken as signed chars,
// 0x80 would be -128 and sort first. The higher one is also written first, so plain file order
// fails as well.
TEST(LoadTextures, LayersSortByOrdinalBytes)
{
    Object object;
    Layer layer;
    addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, tagIndex(object, "S"));
    object.layers.push_back(layer);
    Surface surface = plainSurface("S", {1, 1, 1});
    ImageMap high, low;
    high.ordinal = "\x80";
    high.clip = 1;
    low.ordinal = "\x7F";
    low.clip = 2;
    surface.subChunks.push_back(blockSub(imageMapBlock(high)));
    surface.subChunks.push_back(blockSub(imageMapBlock(low)));
    object.surfaces.push_back(surface);
    Loaded loaded = loadBytes(writeLwo2(object));
    ASSERT_NE(loaded.model, nullptr);
    const ModelTexture* first = loaded.model->surfaces->colorTextures;
    ASSERT_EQ(listLength(first), 2);
    // Clip numbers tell the two layers apart: 2 marks the lower ordinal.
    EXPECT_EQ(first->clipIndex, 2);
    EXPECT_EQ(first->next->clipIndex, 1);
}

// A FUNC sub-chunk that holds only its name (a plug-in without parameters) must not lose the
// block: the data stays null and the object loads.
TEST(LoadTextures, FunctionWithoutDataLoadsWithNullData)
{
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {{"empty remainder", {}}, {"two data bytes", {5, 6}}};
    for (const Case& c : cases) {
        Object object;
        Layer layer;
        addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, tagIndex(object, "S"));
        object.layers.push_back(layer);
        Surface surface = plainSurface("S", {1, 1, 1});
        // The same bytes go into a procedural texture and a shader, as both kinds of block carry a
        // function name followed by optional data.
        surface.subChunks.push_back(blockSub(proceduralBlock("\x80", makeId("COLR"), 2, "Null", c.data, {1})));
        surface.subChunks.push_back(blockSub(shaderBlock("\x80", 1, "Quiet", c.data)));
        object.surfaces.push_back(surface);
        Loaded loaded = loadBytes(writeLwo2(object));
        ASSERT_NE(loaded.model, nullptr) << c.name;
        const ModelSurface* s = loaded.model->surfaces;
        ASSERT_NE(s->colorTextures, nullptr) << c.name;
        EXPECT_STREQ(s->colorTextures->procName, "Null") << c.name;
        ASSERT_EQ(s->shaderCount, 1) << c.name;
        EXPECT_STREQ(s->shaders->name, "Quiet") << c.name;
        if (c.data.empty()) {
            EXPECT_EQ(s->colorTextures->procData, nullptr) << c.name;
            EXPECT_EQ(s->shaders->data, nullptr) << c.name;
        } else {
            ASSERT_EQ(s->colorTextures->procDataSize, 2) << c.name;
            EXPECT_EQ(s->colorTextures->procData[1], 6) << c.name;
            ASSERT_EQ(s->shaders->dataSize, 2) << c.name;
            EXPECT_EQ(s->shaders->data[0], 5) << c.name;
        }
        // A procedural colour layer is mapped planar on its axis.
        EXPECT_NE(loaded.model->layers->polygons.items[0].texCoords, nullptr) << c.name;
    }
}

TEST(LoadStructure, WithoutLayrOneImplicitLayer)
{
    Object object;
    Layer layer;
    // Leaves the LAYR chunk out, so points and polygons arrive before a layer has been declared.
    layer.writeLayr = false;
    addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, kNoTag);
    object.layers.push_back(layer);
    // Taken as a chunk list, not as finished bytes, so that a foreign chunk can be put between the
    // known ones.
    std::vector<Chunk> chunks = lwo2Chunks(object);
    // An unknown chunk of odd size 5 is skipped with its pad byte.
    chunks.insert(chunks.begin() + 1, Chunk{makeId("ZZZZ"), {1, 2, 3, 4, 5}, std::nullopt});
    // Chunks start on even offsets, so the 5 bytes take up 6. A reader that moved on by 5 would
    // take the pad byte for the first letter of the next id.
    Loaded loaded = loadBytes(formBytes(makeId("LWO2"), chunks));
    ASSERT_NE(loaded.model, nullptr);
    EXPECT_EQ(loaded.model->layerCount, 1);
    EXPECT_EQ(loaded.model->layers->name, nullptr);
    EXPECT_EQ(loaded.model->layers->polygons.count, 1);
    // No tag strings: the polygon keeps no surface and no texture coordinates.
    EXPECT_EQ(loaded.model->layers->polygons.items[0].surface, nullptr);
    // Default surfaces are made for names that polygons use; this polygon names none, so none is
    // added.
    EXPECT_EQ(loaded.model->surfaceCount, 0);
}

}  // namespace
