// Object import: entries per layer, surfaces with their modes and textures, screen grabs,
// and an imported object drawn through its display lists.
#include "engine/engine.h"
#include "tests/engine/sceneloadtest.h"
#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A w x h BMP filled with one colour per texel, row by row.
std::string writeImage(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgb)
{
    std::string path = scratchPath(name);
    writeRgbBmp(path, w, h, rgb);
    return path;
}

// The 2 x 2 size gives the same colour at every texel, so tests can expect exact values wherever
// they sample.
std::string solidImage(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return writeImage(name, 2, 2, {r, g, b, r, g, b, r, g, b, r, g, b});
}

// A square facing +z (towards a camera at the origin) at depth z, on surface tag.
void addFacingSquare(lwo::Layer& layer, float cx, float cy, float z, float half, std::uint32_t tag)
{
    // The corners run counter-clockwise as seen from the +z side; changing their order would turn
    // the square round.
    lwo::addQuad(layer, {cx - half, cy - half, z}, {cx + half, cy - half, z}, {cx + half, cy + half, z},
                 {cx - half, cy + half, z}, tag);
}

// Adds an image-mapped surface on a new clip showing file.
void addImageSurface(lwo::Object& object, const std::string& name, const std::string& file)
{
    // Clip numbers start at 1 and follow the order of insertion, so the number has to be taken
    // before the push. The surface below refers to its clip by this number.
    std::uint32_t clip = static_cast<std::uint32_t>(object.clips.size() + 1);
    object.clips.push_back(lwo::stillClip(static_cast<std::int32_t>(clip), file));
    object.surfaces.push_back(lwo::imageMappedSurface(name, {1, 1, 1}, clip, 0, 2, {0, 0, 0}, {4, 4, 4}));
}

// A failed write is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value; the test carries on with the path.
std::string writeObject(const std::string& name, const lwo::Object& object)
{
    std::string path = scratchPath(name);
    EXPECT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
    return path;
}

// Reads level 0 of a texture back and reports its size through w and h. The texture stays bound
// afterwards.
std::vector<std::uint8_t> textureTexels(GLuint name, GLenum format, int& w, int& h)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Sized for four bytes per texel, which is enough for both formats used here; with GL_RGB the
    // last quarter stays zero.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4);
    // Packs rows without padding. A 2-texel RGB row is 6 bytes and would be padded to 8 under the
    // default alignment of 4, which is restored below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

class ImportTest : public SceneLoadTest {};

TEST_F(ImportTest, EachLayerBecomesAnEntryNamedAfterTheFileOrItsLayer)
{
    lwo::Object object;
    std::uint32_t tag = lwo::tagIndex(object, "Wall");
    object.surfaces.push_back(lwo::plainSurface("Wall", {1, 1, 1}));
    // Covers a nameless first layer, a named layer and a nameless later layer, which are the three
    // naming cases checked below.
    for (const char* name : {"", "Roof", ""}) {
        lwo::Layer layer;
        layer.name = name;
        layer.index = static_cast<std::uint16_t>(object.layers.size());
        lwo::addBox(layer, {0, 0, 0}, {1, 1, 1}, tag);
        object.layers.push_back(layer);
    }
    std::string path = writeObject("ville-zelvanore.lwo", object);
    std::string log = load(path);
    // Position 0 means the log has to begin with these lines, not merely contain them.
    EXPECT_EQ(log.find("Tarvelin3DV3:: FORM\nTarvelin3DV3:: Chargement d'un Objet en cours\n"), 0u) << log;
    EXPECT_NE(log.find("Tarvelin3DV3:: ville-zelvanore.lwo Chargement ok\n"), std::string::npos);
    const std::string last = "Tarvelin3DV3:: fin de chargement\n";
    EXPECT_EQ(log.substr(log.size() - last.size()), last);

    // Three layers make a count of 4 because entry 0 is already taken before the import; the
    // imported entries start at 1.
    ASSERT_EQ(scene->objectCount, 4);
    SceneObject* first = scene->objects[1];
    EXPECT_STREQ(first->name, "ville-zelvanore.lwo");
    EXPECT_EQ(std::string(first->sourcePath), path);
    EXPECT_STREQ(scene->objects[2]->name, "Roof");
    // rfind with position 0 tests for a prefix, so whatever follows "Empty " is left open.
    EXPECT_EQ(std::string(scene->objects[3]->name).rfind("Empty ", 0), 0u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(scene->objects[i]->hasGeometry) << i;
        EXPECT_EQ(scene->objects[i]->pointCount, 8) << i;
        EXPECT_EQ(scene->objects[i]->polygonCount, 6) << i;
        // Only the entry of the first layer carries the file's path; the later ones keep the
        // shared placeholder.
        if (i > 1) {
            EXPECT_STREQ(scene->objects[i]->sourcePath, kUnallocatedSourcePath) << i;
        }
    }
    const ScenePolygon& face = first->polygons[0];
    ASSERT_EQ(face.vertexCount, 4);
    EXPECT_EQ(face.surface, nullptr);  // an untextured surface has no image
    EXPECT_NE(log.find("Tarvelin3DV3:: Attention echec lors de la recherche d'une surface, 'Wall' non trouve\n"),
              std::string::npos);
    // ASSERT stops at the first bad index. The upper bound is the box's 8 points.
    for (int j = 0; j < 4; ++j) {
        ASSERT_GE(face.vertexRefs[j], 0);
        ASSERT_LT(face.vertexRefs[j], 8);
    }

    // With a layer name present, the first entry joins it to the file name. The three entries of
    // the first load are still there, so this one is number 4.
    object.layers[0].name = "Ground";
    path = writeObject("ville-zelvanore.lwo", object);
    load(path);
    EXPECT_STREQ(scene->objects[4]->name, "Groundville-zelvanore.lwo");
}

TEST_F(ImportTest, SurfaceNameMarksChooseTheModes)
{
    // Four texels in one row: black, nearly black, white and dark red, in the order the alpha
    // checks at the end read them.
    std::string image = writeImage("modes.bmp", 4, 1, {0, 0, 0, 0, 0, 1, 255, 255, 255, 10, 0, 0});
    lwo::Object object;
    lwo::Layer layer;
    const char* names[] = {"NeonLight", "neonlight", "skyblackbg", "plain"};
    float x = -3;
    for (const char* name : names) {
        addImageSurface(object, name, image);
        // The squares are added in the order of names, so polygon 2 belongs to "skyblackbg", which
        // the surface and UV checks below rely on.
        addFacingSquare(layer, x, 0, -5, 0.5f, lwo::tagIndex(object, name));
        x += 2;
    }
    object.layers.push_back(layer);
    std::string log = load(writeObject("modes.lwo", object));

    struct Expected {
        const char* name;
        // The marks are case-sensitive: "neonlight" gets both modes, while "NeonLight" gets
        // neither.
        bool lighting, alphaZero;
    } expected[] = {{"NeonLight", false, false}, {"neonlight", true, true}, {"skyblackbg", false, true}, {"plain", false, false}};
    for (const Expected& e : expected) {
        SceneSurface* surface = scene->findSurface(e.name);
        ASSERT_NE(surface, nullptr) << e.name;
        EXPECT_TRUE(surface->textured) << e.name;
        EXPECT_TRUE(surface->hasImage) << e.name;
        EXPECT_EQ(surface->lighting, e.lighting) << e.name;
        EXPECT_EQ(surface->alphaZeroColor, e.alphaZero) << e.name;
    }
    EXPECT_NE(log.find("Tarvelin3DV3:: Chargement surface '" + image + "', en mode Lighting et AlphaZeroColor\n"),
              std::string::npos);
    EXPECT_NE(log.find("Tarvelin3DV3:: Chargement surface '" + image + "', en mode AlphaZeroColor\n"),
              std::string::npos);
    EXPECT_NE(log.find("Tarvelin3DV3:: Chargement surface '" + image + "' w=4 h=1\n"), std::string::npos);
    EXPECT_EQ(log.find("non trouve"), std::string::npos);
    EXPECT_EQ(scene->objects[1]->polygons[2].surface, scene->findSurface("skyblackbg"));
    EXPECT_NE(scene->objects[1]->polygons[2].vertexUVs, nullptr);

    // Black texels get alpha 255, every other texel 0, also a nearly black one.
    int w = 0, h = 0;
    std::vector<std::uint8_t> texels = textureTexels(scene->findSurface("skyblackbg")->textureName, GL_RGBA, w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 1);
    // In RGBA order the alpha of texel k is at byte 4k + 3, so 3, 7, 11 and 15 are the four
    // alphas. Byte 12 is the red of the last texel, showing that its colour is kept.
    EXPECT_EQ(texels[3], 255);
    EXPECT_EQ(texels[7], 0);
    EXPECT_EQ(texels[11], 0);
    EXPECT_EQ(texels[15], 0);
    EXPECT_EQ(texels[12], 10);
}

TEST_F(ImportTest, ASecondObjectReusesTheFirstObjectsSurface)
{
    lwo::Object first;
    lwo::Layer layer;
    addImageSurface(first, "Shared", solidImage("red.bmp", 255, 0, 0));
    addFacingSquare(layer, 0, 0, -5, 1, lwo::tagIndex(first, "Shared"));
    first.layers.push_back(layer);
    load(writeObject("first.lwo", first));

    // The copy keeps the surface name "Shared" and changes only the image behind clip 1, so a
    // lookup by name finds the surface already loaded.
    lwo::Object second = first;
    second.clips[0] = lwo::stillClip(1, solidImage("green.bmp", 0, 255, 0));
    std::string log = load(writeObject("second.lwo", second));
    EXPECT_EQ(log.find("Chargement surface"), std::string::npos) << log;
    EXPECT_EQ(scene->surfaceCount, 1);
    // The first surface sits at index 1, not 0, and the second object's polygon points at that
    // same element.
    EXPECT_EQ(scene->objects[2]->polygons[0].surface, &scene->surfaces[1]);
    int w = 0, h = 0;
    // The first byte is the red channel: 255 shows the first image is still in place, where the
    // green one would give 0.
    EXPECT_EQ(textureTexels(scene->surfaces[1].textureName, GL_RGB, w, h)[0], 255);
}

TEST_F(ImportTest, ProblemsAreReportedAndTheImportGoesOn)
{
    lwo::Object object;
    lwo::Layer layer;
    std::uint32_t lost = lwo::tagIndex(object, "Lost");
    addImageSurface(object, "Lost", scratchPath("no-such-image.png"));
    // A polygon of two points and one of none: both have to be kept as entries, although neither
    // encloses an area.
    lwo::addPolygon(layer, {lwo::addPoint(layer, {0, 0, 0}), lwo::addPoint(layer, {1, 0, 0})}, lost);
    lwo::addPolygon(layer, {}, lost);
    object.layers.push_back(layer);
    std::string log = load(writeObject("problems.lwo", object));
    EXPECT_NE(log.find("Tarvelin3DV3:: impossible de charger '" + scratchPath("no-such-image.png") + "'\n"),
              std::string::npos);
    SceneObject* entry = scene->objects[1];
    ASSERT_EQ(entry->polygonCount, 2);
    EXPECT_EQ(entry->polygons[0].vertexCount, 2);
    EXPECT_EQ(entry->polygons[0].surface, nullptr);
    EXPECT_EQ(entry->polygons[1].vertexCount, 0);
    EXPECT_EQ(entry->polygons[1].vertexRefs, nullptr);
    // The surface itself is still registered after its image failed, only without a texture, while
    // the polygon above got a null surface.
    EXPECT_FALSE(scene->findSurface("Lost")->textured);

    std::string broken = scratchPath("broken.lwo");
    writeTextFile(broken, "FORM\0\0\0\4LWO2");
    log = load(broken, false);
    EXPECT_NE(log.find("Tarvelin3DV3:: Probleme de chargement, lwobj is not chargeable\n"), std::string::npos);
    // Still entry 0 plus the object from the first half of this test: the failed load adds no
    // entry.
    EXPECT_EQ(scene->objectCount, 2);
}

TEST_F(ImportTest, ScreenGrabTakesTheFramesTrueColours)
{
    // Left half red, right half blue, in the back buffer the grab reads.
    glEnable(GL_SCISSOR_TEST);
    // glClear honours the scissor box, so each clear fills one half of the 640 x 480 frame. The
    // test is switched off afterwards so that later clears reach the whole frame.
    glScissor(0, 0, 320, 480);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(320, 0, 320, 480);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    lwo::Object object;
    lwo::Layer layer;
    // No file of this name is written by the test: the pixels come from the frame, and the name
    // only turns up in the log.
    addImageSurface(object, "tvscreenshoot", "unused.png");
    // No polygon uses this surface, yet its log line is expected below, so surfaces are loaded
    // whether or not the geometry refers to them.
    addImageSurface(object, "tvscreenshootlight", "unused.png");
    addFacingSquare(layer, 0, 0, -5, 1, lwo::tagIndex(object, "tvscreenshoot"));
    object.layers.push_back(layer);
    std::string log = load(writeObject("tv.lwo", object));
    EXPECT_NE(log.find("Tarvelin3DV3:: Chargement surface 'unused.png' w=256 h=256\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Tarvelin3DV3:: Chargement surface 'unused.png' w=640 h=480\n"), std::string::npos) << log;

    int w = 0, h = 0;
    std::vector<std::uint8_t> texels = textureTexels(scene->findSurface("tvscreenshoot")->textureName, GL_RGB, w, h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 256);
    // Texel k of a row is frame column 2k: columns below 320 are red.
    const std::uint8_t* left = &texels[(5 * 256 + 10) * 3];
    // Texel 200 is frame column 400, in the blue half; texel 10 above is column 20, in the red
    // half. The factor 3 matches the GL_RGB read.
    const std::uint8_t* right = &texels[(5 * 256 + 200) * 3];
    // Checking red and blue on both sides also catches swapped channels, which would turn the
    // halves round.
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
}

TEST_F(ImportTest, ImportedObjectIsDrawnWithItsSurfaces)
{
    lwo::Object object;
    lwo::Layer layer;
    addImageSurface(object, "Wall", solidImage("wall.bmp", 0, 200, 0));
    addImageSurface(object, "holeblackbg", solidImage("hole.bmp", 0, 0, 0));
    addImageSurface(object, "lamplight", solidImage("lamp.bmp", 100, 0, 0));
    // The wall lies at depth 6, behind the two small squares at depth 5, so both are seen against
    // it.
    addFacingSquare(layer, 0, 0, -6, 2, lwo::tagIndex(object, "Wall"));
    addFacingSquare(layer, -1, 0, -5, 0.5f, lwo::tagIndex(object, "holeblackbg"));
    addFacingSquare(layer, 1, 0, -5, 0.5f, lwo::tagIndex(object, "lamplight"));
    object.layers.push_back(layer);
    load(writeObject("drawn.lwo", object));
    // The lists are compiled after the import, since they are built from the entries and surfaces
    // it creates.
    scene->buildDisplayLists();

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->render(0.0);
    glFinish();
    saveFramePng(scratchPath("imported.png"));
    // Mirrored: the hole (world x -1) is on the right, the lamp on the left.
    Rgb wall = pixelAt(320, 120);
    // The small squares are sampled on the middle row, 87 columns either side of the centre; the
    // wall is sampled higher up, clear of both.
    Rgb hole = pixelAt(320 + 87, 240);
    Rgb lamp = pixelAt(320 - 87, 240);
    EXPECT_EQ(wall.g, 200);
    EXPECT_EQ(hole.g, 200);  // black texels dropped: the wall shows through
    EXPECT_EQ(hole.r, 0);
    EXPECT_EQ(lamp.r, 100);  // added to the wall in the second pass
    // The lamp's (100, 0, 0) is added to the wall's (0, 200, 0), giving red 100 with green still
    // 200. Drawn without blending, the lamp would leave green at 0.
    EXPECT_EQ(lamp.g, 200);
}

}  // namespace
