// The real show on a LightWave content folder made on Windows (Objects/, Images/, Scenes/,
// names in other letter cases, drive paths), with <lightwave_surfaces> ON.
#include "tests/e2e/showharness.h"
#include "tests/e2e/showtest.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using std::chrono::seconds;

void putLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP of w x h pixels given as RGB rows from the top.
std::string bmpOf(int w, int h, const std::vector<unsigned char>& rgb)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    std::string bmp = "BM";
    putLittle(bmp, 54 + rowBytes * h, 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, 54, 4);
    putLittle(bmp, 40, 4);
    putLittle(bmp, static_cast<std::uint32_t>(w), 4);
    putLittle(bmp, static_cast<std::uint32_t>(h), 4);
    putLittle(bmp, 1, 2);
    putLittle(bmp, 24, 2);
    putLittle(bmp, 0, 4);
    putLittle(bmp, rowBytes * h, 4);
    for (int i = 0; i < 4; ++i)
        putLittle(bmp, i < 2 ? 2835 : 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            row += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        }
        row.resize(rowBytes, '\0');
        bmp += row;
    }
    return bmp;
}

// Every glyph cell white in its left half only: text shows as half squares, never as boxes.
std::string halfFont()
{
    std::vector<unsigned char> rgb(256 * 256 * 3, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (x % 16 < 8)
                rgb[(y * 256 + x) * 3] = rgb[(y * 256 + x) * 3 + 1] = rgb[(y * 256 + x) * 3 + 2] = 255;
    return bmpOf(256, 256, rgb);
}

void square(lwo::Layer& layer, float x, float y, float z, float h, std::uint32_t tag)
{
    lwo::addQuad(layer, {x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}, tag);
}

// The tower: a UV-mapped sign whose image the object names by a Windows path, and an
// untextured stone block beside it whose front and inner side face the camera.
lwo::Object tower()
{
    lwo::Object object;
    lwo::Layer layer;
    layer.name = "Tower";
    square(layer, 0, 0, 0, 1.5f, lwo::tagIndex(object, "Sign"));
    lwo::VertexMap uv;
    uv.name = "Texture";
    uv.points = {0, 1, 2, 3};
    uv.values = {1, 0, 0, 0, 0, 1, 1, 1};
    layer.vmaps.push_back(uv);
    lwo::addBox(layer, {3, -1, -1}, {5, 1, 1}, lwo::tagIndex(object, "Stone"));
    object.layers.push_back(layer);
    lwo::ImageMap map;
    map.clip = 1;
    map.projection = 5;
    map.uvMap = "Texture";
    lwo::Surface sign = lwo::plainSurface("Sign", {1, 1, 1});
    sign.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), 1.0f));
    sign.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), 0.0f));
    sign.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
    object.surfaces.push_back(sign);
    object.surfaces.push_back(lwo::plainSurface("Stone", {0.2f, 0.6f, 0.9f}));
    object.clips.push_back(lwo::stillClip(1, "C:\\Work\\Content\\Images\\Sign.PNG"));
    return object;
}

const char kTowerScene[] = "LWSC\n5\n\nFirstFrame 1\nLastFrame 60\n\n"
                           "LoadObjectLayer 1 10000000 C:\\Work\\Content\\Objects\\Tower.lwo\n"
                           "ObjectMotion\nNumChannels 1\nChannel 0\n{ Envelope\n  1\n"
                           "  Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";

class ContentFolderShow : public PrivateShowTest {};

TEST_F(ContentFolderShow, AWindowsContentFolderShowsLitTexturedAndUvMappedWithReadableText)
{
    std::system(("mkdir -p " + folder.file("content/objects") + " " + folder.file("content/images") + " " +
                 folder.file("content/scenes"))
                    .c_str());
    lwo::writeFile(folder.file("content/objects/tower.lwo"), lwo::writeLwo2(tower()));
    std::vector<unsigned char> sign;
    for (int i = 0; i < 16; ++i)
        sign.insert(sign.end(), {230, 120, 20});
    // BMP bytes under the clip's own extension: SDL_image goes by the content.
    folder.write("content/images/sign.png", bmpOf(4, 4, sign));
    folder.write("content/scenes/tower.lws", kTowerScene);
    lwo::Object phone;
    phone.layers.emplace_back();
    square(phone.layers[0], 0, 0, 0, 1, lwo::tagIndex(phone, "Plastic"));
    phone.surfaces.push_back(lwo::plainSurface("Plastic", {0.9f, 0.9f, 0.9f}));
    lwo::writeFile(folder.file("content/objects/phone.lwo"), lwo::writeLwo2(phone));
    folder.write("IMAGES/font.BMP", halfFont());
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \"A\"\n");
    folder.write("content/city.zof", cameraAnimation(4));
    folder.write("content/phone1.zof", cameraAnimation(4));
    folder.write("content/phone2.zof", cameraAnimation(400));
    folder.write("IMAGES/config-zelvanore.txt",
                 "<Zelvanore_config_file>\n"
                 "<ville_lwo_file> 'Content\\Scenes\\Tower.LWS'\n"
                 "<ville_zof_file> 'CONTENT\\city.zof'\n"
                 "<interface_lwo_file1> 'Content\\Objects\\Phone.LWO'\n"
                 "<interface_zof_file1> 'Content/Phone1.zof'\n"
                 "<interface_zof_file2> 'Content/Phone2.zof'\n"
                 "<lightwave_surfaces> ON\n"
                 "<end>\n");
    // Phases 1 and 2 show 5 frames each; the text rests at x = 318 from phase 3's frame 162.
    process = startShow(folder, {3, 10 + 200});
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, 10 + 201, seconds(120)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);

    const std::string log = showLog(folder);
    EXPECT_NE(log.find("Image 'C:/Work/Content/Images/Sign.PNG' trouvee sous 'content/images/sign.png'"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TowerTower.lwo Chargement ok"), std::string::npos) << log;
    EXPECT_NE(log.find("Phone.LWO Chargement ok"), std::string::npos) << log;
    for (const char* problem : {"impossible", "non trouve", "Inexistant", "introuvable", "tentative"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;

    // Camera at z = 10: the sign fills the middle (87 pixels each way), the stone block
    // stands to its left (world +x), its front lit and its inner side in the shade.
    const FrameImage city = capturedFrame(folder, 3);
    ASSERT_EQ(city.width, 640);
    auto pixel = [](const FrameImage& image, int x, int y) {
        const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> signPixel = pixel(city, 320, 240);
    EXPECT_NEAR(signPixel[0], 230, 3);
    EXPECT_NEAR(signPixel[1], 120, 3);
    EXPECT_NEAR(signPixel[2], 20, 3);
    const std::vector<int> front = pixel(city, 320 - 257, 240);  // world x 4 at z 1
    const std::vector<int> side = pixel(city, 320 - 175, 240);   // world x 3, between z -1 and 1
    EXPECT_GT(front[2], side[2] + 60) << "front " << front[2] << " side " << side[2];
    EXPECT_GT(side[2], 20);  // the ambient term
    EXPECT_GT(front[2], front[1]);
    EXPECT_GT(front[1], front[0]);

    // Phase 3: "A" at x = 318, rows 34 to 50: its glyph's white half, then black.
    const FrameImage text = capturedFrame(folder, 10 + 200);
    ASSERT_EQ(text.width, 640);
    EXPECT_GT(pixel(text, 321, 42)[0], 200);
    EXPECT_LT(pixel(text, 330, 42)[0], 30);
    EXPECT_GT(pixel(text, 320, 240)[0], 100);  // the untextured phone is drawn
}

}  // namespace
