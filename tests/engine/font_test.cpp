// The bitmap font: loading into a slot, glyph lists, and text drawn where the pen says.
#include "engine/engine.h"
#include "tests/engine/scenebuilder.h"
#include "tests/engine/testsupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A 16 x 16 grid of 16-pixel cells: cell 33 ('A') red, cell 34 ('B') green, the rest black.
std::string writeTestFont()
{
    std::vector<std::uint8_t> rgb(256 * 256 * 3, 0);
    auto paint = [&](int cell, std::uint8_t r, std::uint8_t g) {
        int cx = (cell % 16) * 16, cy = (cell / 16) * 16;
        for (int y = cy; y < cy + 16; ++y)
            for (int x = cx; x < cx + 16; ++x) {
                rgb[(y * 256 + x) * 3] = r;
                rgb[(y * 256 + x) * 3 + 1] = g;
            }
    };
    paint(33, 255, 0);
    paint(34, 0, 255);
    std::string path = scratchPath("Font.bmp");
    writeRgbBmp(path, 256, 256, rgb);
    return path;
}

// A 16 x 16 grid whose cell 33 ('A') is white in its left half only, the rest black.
std::string writeHalfFont(const std::string& name)
{
    std::vector<std::uint8_t> rgb(256 * 256 * 3, 0);
    int cx = (33 % 16) * 16, cy = (33 / 16) * 16;
    for (int y = cy; y < cy + 16; ++y)
        for (int x = cx; x < cx + 8; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * 256 + x) * 3 + c] = 255;
    std::string path = scratchPath(name);
    writeRgbBmp(path, 256, 256, rgb);
    return path;
}

class FontTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>();
    }
    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(FontTest, LoadingLogsTheImageAndFillsTheSlot)
{
    std::string path = writeTestFont();
    startCapture();
    scene->loadFont(path.c_str(), 16, 9.0f);
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3:: Chargement Image '" + path + "' w=256 h=256 reussi\n");
    EXPECT_TRUE(scene->fontSlotUsed[16]);
    EXPECT_EQ(scene->fontCellSize, 16.0f);
    EXPECT_TRUE(glIsList(scene->fontLists[16] + 255));
}

TEST_F(FontTest, TextStandsWithItsLowerLeftCornerAtThePen)
{
    scene->loadFont(writeTestFont().c_str(), 16, 9.0f);
    const struct {
        const char* text;
        const char* what;
    } texts[] = {{"AB", "plain"}, {"A\x01\x1f" "B", "control codes draw nothing and keep the pen"}};
    for (const auto& t : texts) {
        clear();
        glEnable(GL_TEXTURE_2D);
        scene->drawText(100, 50, 16, t.text);
        glFinish();
        saveFramePng(scratchPath("text.png"));
        // A covers x 100..116, B 109..125 (advance 9, overlap added); rows 34..50 from the top.
        EXPECT_EQ(pixelAt(104, 42).r, 255) << t.what;
        EXPECT_EQ(pixelAt(104, 42).g, 0) << t.what;
        EXPECT_EQ(pixelAt(112, 42).r, 255) << t.what;
        EXPECT_EQ(pixelAt(112, 42).g, 255) << t.what;
        EXPECT_EQ(pixelAt(121, 42).g, 255) << t.what;
        EXPECT_EQ(pixelAt(121, 42).r, 0) << t.what;
        EXPECT_EQ(pixelAt(130, 42).g, 0) << t.what;
        EXPECT_EQ(pixelAt(104, 30).r, 0) << t.what;
        EXPECT_EQ(pixelAt(104, 53).r, 0) << t.what;
        EXPECT_EQ(pixelAt(96, 42).r, 0) << t.what;
    }
    // The state drawText leaves: depth test and culling back on, blending off.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
}

// Lists that end on an untextured surface leave texturing off; the text is still drawn from
// its glyphs, not as filled squares, and texturing is left off again afterwards.
TEST_F(FontTest, GlyphsAreTexturedWhateverTheObjectListsLeft)
{
    scene->loadFont(writeHalfFont("HalfFont.bmp").c_str(), 16, 9.0f);
    SceneObject* entry = scene->addObject("bars");
    SceneSurface* image = addTexturedSurface(*scene, "Image", 1, 1, {0, 0, 255});
    SceneSurface* bare = scene->addSurface("Bare");
    addSquare(*entry, {{2, 0, -5}, 0.5f, 2, image});
    addSquare(*entry, {{-2, 0, -5}, 0.5f, 2, bare});
    scene->buildDisplayLists();
    clear();
    scene->render(0.0);
    ASSERT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    scene->drawText(100, 50, 16, "A");
    glFinish();
    saveFramePng(scratchPath("glyphs-after-bare.png"));
    EXPECT_EQ(pixelAt(103, 42).r, 255);  // the glyph's white half
    EXPECT_EQ(pixelAt(112, 42).r, 0);    // its black half: no filled box
    EXPECT_EQ(pixelAt(112, 42).g, 0);
    EXPECT_GT(pixelAt(552, 240).r, 200);  // the bare square (world x -2, mirrored) is drawn white
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FontTest, AFontPathInOtherLetterCasesIsFoundAndLoggedAsWritten)
{
    writeHalfFont("CaseFont.bmp");
    std::string written = scratchPath("casefont.BMP");
    startCapture();
    scene->loadFont(written.c_str(), 16, 9.0f);
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3:: Chargement Image '" + written + "' w=256 h=256 reussi\n");
    EXPECT_TRUE(scene->fontSlotUsed[16]);
}

TEST_F(FontTest, MissingFontLogsTwoLinesAndItsSlotDrawsNothing)
{
    std::string path = scratchPath("nofont.bmp");
    startCapture();
    scene->loadFont(path.c_str(), 16, 9.0f);
    std::string log = stopCapture();
    EXPECT_EQ(log.substr(0, log.find('\n') + 1), "Tarvelin3DV3:: impossible de charger '" + path + "'\n");
    EXPECT_NE(log.find("\nTarvelin3DV3:: Impossible de charger la Texture de la font\n"), std::string::npos);
    EXPECT_FALSE(scene->fontSlotUsed[16]);

    clear();
    glEnable(GL_TEXTURE_2D);
    scene->drawText(100, 50, 16, "AB");
    scene->drawText(100, 50, 99, "AB");
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(pixelAt(104, 42).r, 0);
}

TEST_F(FontTest, SlotsOutsideOneTo63LoadNothing)
{
    std::string path = writeTestFont();
    for (int slot : {0, 64, -1}) {
        startCapture();
        scene->loadFont(path.c_str(), slot, 9.0f);
        EXPECT_EQ(stopCapture(), "") << slot;
    }
    for (bool used : scene->fontSlotUsed)
        EXPECT_FALSE(used);
}

}  // namespace
