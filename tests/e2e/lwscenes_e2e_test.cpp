// The real show with <lightwave_scenes> ON: the README's own examples, a scene of a content
// folder made on Windows named by the configuration, played as laid out through the three
// phases (the show's time, phase 3 counting on from phase 2, a .zof record's pose winning), and
// scenes named as the phases' animations (seen through their cameras and lenses, each phase
// from the scene's first frame to its last, phase 3 looping its scene).
#include "tests/e2e/showharness.h"
#include "tests/e2e/showtest.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using std::chrono::seconds;

constexpr double kPi = 3.14159265358979323846;
const double kPixelsAtOne = 240.0 / std::tan(22.5 * kPi / 180.0);

// A luminous square of half size h about the origin, drawn from both sides.
lwo::Object squareObject(const std::string& surface, lwo::Vec3 rgb, float h)
{
    lwo::Object object;
    object.layers.emplace_back();
    lwo::addQuad(object.layers[0], {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, lwo::tagIndex(object, surface));
    lwo::Surface flat = lwo::plainSurface(surface, rgb);
    flat.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), 1.0f));
    flat.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), 0.0f));
    flat.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    object.surfaces.push_back(flat);
    return object;
}

// A 6.x object item: x moving at `speed` units a second from x0 (linear, straight on), y and z fixed.
std::string movingItem(const std::string& id, const std::string& path, double x0, double speed, double y, double z)
{
    auto envelope = [](const std::string& keys) { return "{ Envelope\n  " + keys + "  Behaviors 1 5\n}\n"; };
    auto number = [](double v) { return std::to_string(v); };
    return "LoadObjectLayer 1 " + id + " " + path + "\nObjectMotion\nNumChannels 3\nChannel 0\n" +
           envelope("2\n  Key " + number(x0) + " 0 3 0 0 0 0 0 0\n  Key " + number(x0 + 10 * speed) +
                    " 10 3 0 0 0 0 0 0\n") +
           "Channel 1\n" + envelope("1\n  Key " + number(y) + " 0 3 0 0 0 0 0 0\n") + "Channel 2\n" +
           envelope("1\n  Key " + number(z) + " 0 3 0 0 0 0 0 0\n");
}

// The camera as zofcam writes a LightWave camera at (0, 0, -10) without rotation, held for
// lastKey + 1 frames.
std::string cameraRecord(int lastKey, int animSpeed)
{
    std::string key = "<pos> 0 0 -10\n<ang> 0 180 0\n";
    return "Zuno_Object_File\nVersion 3\n<anim_speed> " + std::to_string(animSpeed) + "\n<keyframe> 0\n" + key +
           "<keyframe> " + std::to_string(lastKey) + "\n" + key;
}

// Whether the pixel holds the colour, to 3 levels.
bool shows(const FrameImage& image, int x, int y, std::vector<int> rgb)
{
    const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - rgb[c]) > 3)
            return false;
    return true;
}

class LightWaveScenesShow : public PrivateShowTest {};

TEST_F(LightWaveScenesShow, TheReadmesExamplePlaysTheSceneAsLaidOut)
{
    std::system(("mkdir -p " + folder.file("mycontent/objects") + " " + folder.file("mycontent/scenes")).c_str());
    lwo::writeFile(folder.file("mycontent/objects/red.lwo"), lwo::writeLwo2(squareObject("Red", {1, 0, 0}, 0.15f)));
    lwo::writeFile(folder.file("mycontent/objects/green.lwo"), lwo::writeLwo2(squareObject("Green", {0, 1, 0}, 0.3f)));
    lwo::writeFile(folder.file("mycontent/objects/blue.lwo"), lwo::writeLwo2(squareObject("Blue", {0, 0, 1}, 0.1f)));
    // The city: from frame 30 at 30 frames a second (1 s on), red at x = t, over a backdrop.
    folder.write("mycontent/scenes/city.lws", "LWSC\n3\n\nFirstFrame 30\nLastFrame 300\nFramesPerSecond 30\n\n" +
                                                  movingItem("10000000", "Objects\\Red.lwo", 0, 1, 0, 0) +
                                                  "\nBackdropColor 0.2 0.4 0.6\nSolidBackdrop 1\n");
    // The telephone: green standing at (2, 1, 0), blue at x = t, y = -1.
    folder.write("mycontent/scenes/phone.lws", "LWSC\n3\n\nFirstFrame 0\nLastFrame 300\nFramesPerSecond 30\n\n" +
                                                   movingItem("10000000", "Objects\\Green.lwo", 2, 0, 1, 0) +
                                                   movingItem("10000001", "Objects\\Blue.lwo", 0, 1, -1, 0));
    folder.write("IMAGES/Font.bmp", "");
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \" \"\n");
    folder.write("IMAGES/city.zof", cameraRecord(20, 30));   // 21 frames
    folder.write("IMAGES/phone1.zof", cameraRecord(10, 30));  // 11 frames
    // Phase 3 moves green by its name (so the view follows it, as the design's records do):
    // the camera at (0, 0, 5) looking along -Z, green at its negated position (0, 0, -5).
    folder.write("IMAGES/phone2.zof", "Zuno_Object_File\nVersion 4\n<anim_speed> 60\n<name_selection> 'Green.lwo'\n"
                                      "<keyframe> 0\n<pos> 0 0 5\n<ang> 0 0 0\n"
                                      "<keyframe> 400\n<pos> 0 0 5\n<ang> 0 0 0\n");
    folder.write("IMAGES/config-zelvanore.txt", "<Zelvanore_config_file>\n"
                                                "<ville_lwo_file> 'MyContent\\Scenes\\City.lws'\n"
                                                "<ville_zof_file> 'IMAGES/city.zof'\n"
                                                "<interface_lwo_file1> 'MyContent\\Scenes\\Phone.lws'\n"
                                                "<interface_zof_file1> 'IMAGES/phone1.zof'\n"
                                                "<interface_zof_file2> 'IMAGES/phone2.zof'\n"
                                                "<lightwave_surfaces> ON\n"
                                                "<lightwave_scenes> ON\n"
                                                "<end>\n");
    // Frames 1-21 the city, 22-32 the telephone, 33 on the text phase.
    const long phase3 = 33;
    process = startShow(folder, {1, 16, 26, phase3 + 30});
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, phase3 + 31, seconds(120)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);
    const std::string log = showLog(folder);
    for (const char* problem : {"Inexistant", "scene '", "Introuvable"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;

    // The city seen from (0, 0, -10), +X to the right: red at x = 1 s + n / 30.
    auto cityX = [](double x) { return static_cast<int>(std::lround(320 + x * kPixelsAtOne / 10)); };
    const FrameImage first = capturedFrame(folder, 1);
    const FrameImage later = capturedFrame(folder, 16);
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(later.width, 640);
    EXPECT_TRUE(shows(first, cityX(1.0), 240, {255, 0, 0}));
    EXPECT_TRUE(shows(later, cityX(1.5), 240, {255, 0, 0}));
    EXPECT_TRUE(shows(later, cityX(1.0), 240, {51, 102, 153})) << "the backdrop where red was";

    // The telephone at its frame n = 4: green at (2, 1, 0), blue at (4 / 30, -1, 0), no backdrop.
    const FrameImage phone = capturedFrame(folder, 26);
    ASSERT_EQ(phone.width, 640);
    EXPECT_TRUE(shows(phone, cityX(2), static_cast<int>(std::lround(240 - kPixelsAtOne / 10)), {0, 255, 0}));
    EXPECT_TRUE(shows(phone, cityX(4.0 / 30), static_cast<int>(std::lround(240 + kPixelsAtOne / 10)), {0, 0, 255}));
    EXPECT_TRUE(shows(phone, 5, 5, {0, 0, 0}));

    // Phase 3, its frame m = 30, seen from (0, 0, 5) along -Z (+X to the left): green where its
    // record puts it (the middle), not at its place in the scene; blue at x = 11 / 30 + 30 / 60.
    const FrameImage text = capturedFrame(folder, phase3 + 30);
    ASSERT_EQ(text.width, 640);
    auto textX = [](double x) { return static_cast<int>(std::lround(320 - x * kPixelsAtOne / 5)); };
    const int below = static_cast<int>(std::lround(240 + kPixelsAtOne / 5));
    EXPECT_TRUE(shows(text, 320, 240, {0, 255, 0}));
    EXPECT_FALSE(shows(text, textX(2), static_cast<int>(std::lround(240 - kPixelsAtOne / 5)), {0, 255, 0}));
    EXPECT_TRUE(shows(text, textX(11.0 / 30 + 0.5), below, {0, 0, 255}));
    EXPECT_FALSE(shows(text, textX(0.5), below, {0, 0, 255})) << "phase 3 counts on from phase 2";
}

// A 6.x camera at (0, 0, -10) looking along +Z through ZoomFactor zoom.
std::string sceneCamera(double zoom)
{
    auto still = [](double v) {
        return "{ Envelope\n  1\n  Key " + std::to_string(v) + " 0 3 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";
    };
    std::string motion = "CameraMotion\nNumChannels 6\n";
    const double values[6] = {0, 0, -10, 0, 0, 0};
    for (int ch = 0; ch < 6; ++ch)
        motion += "Channel " + std::to_string(ch) + "\n" + still(values[ch]);
    return "AddCamera 30000000\nCameraName Camera\n" + motion + "ZoomFactor " + std::to_string(zoom) + "\n";
}

TEST_F(LightWaveScenesShow, AScenesCameraAndLensViewTheSceneNamedAsThePhasesAnimation)
{
    std::system(("mkdir -p " + folder.file("mycontent/objects") + " " + folder.file("mycontent/scenes")).c_str());
    lwo::writeFile(folder.file("mycontent/objects/red.lwo"), lwo::writeLwo2(squareObject("Red", {1, 0, 0}, 0.5f)));
    lwo::writeFile(folder.file("mycontent/objects/blue.lwo"), lwo::writeLwo2(squareObject("Blue", {0, 0, 1}, 0.1f)));
    // The city, from 1 s to 1.5 s (31 frames at 60 a second): red at x = t - 1 through zoom 4.
    folder.write("mycontent/scenes/city.lws", "LWSC\n3\n\nFirstFrame 30\nLastFrame 45\nFramesPerSecond 30\n\n" +
                                                  movingItem("10000000", "Objects\\Red.lwo", -1, 1, 0, 0) +
                                                  sceneCamera(4));
    // The telephone, from 0 to 1 s (61 frames): blue at x = t through zoom 3.2.
    folder.write("mycontent/scenes/phone.lws", "LWSC\n3\n\nFirstFrame 0\nLastFrame 30\nFramesPerSecond 30\n\n" +
                                                   movingItem("10000000", "Objects\\Blue.lwo", 0, 1, 0, 0) +
                                                   sceneCamera(3.2));
    folder.write("IMAGES/Font.bmp", "");
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \" \"\n");
    folder.write("IMAGES/config-zelvanore.txt", "<Zelvanore_config_file>\n"
                                                "<ville_lwo_file> 'MyContent\\Scenes\\City.lws'\n"
                                                "<ville_zof_file> 'MyContent\\Scenes\\City.lws'\n"
                                                "<interface_lwo_file1> 'MyContent\\Scenes\\Phone.lws'\n"
                                                "<interface_zof_file1> 'MyContent\\Scenes\\Phone.lws'\n"
                                                "<interface_zof_file2> 'MyContent\\Scenes\\Phone.lws'\n"
                                                "<lightwave_surfaces> ON\n"
                                                "<lightwave_scenes> ON\n"
                                                "<end>\n");
    // Frames 1-31 the city, 32-92 the telephone, 93 on the text phase, looping every 61 frames.
    const std::vector<long> frames = {1, 31, 32, 62, 92, 93, 123, 154};
    process = startShow(folder, frames);
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, 155, seconds(120)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);
    const std::string log = showLog(folder);
    for (const char* problem : {"Inexistant", "scene '", "n'est pas"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;
    // Each scene is read once, the telephone's for phases 2 and 3 alike.
    const std::string read = "Chargement d'une scene";
    size_t reads = 0;
    for (size_t at = log.find(read); at != std::string::npos; at = log.find(read, at + 1))
        ++reads;
    EXPECT_EQ(reads, 2u) << log;

    const struct {
        long frame;
        std::vector<int> colour;
        double x;             // the square's middle, in units
        double pixelsPerUnit; // 240 x zoom / 10 at 10 units
        double wrongX;        // where it would stand with the phase's clock going on (or 0 for none)
    } cases[] = {
        {1, {255, 0, 0}, 0, 96, 0},
        {31, {255, 0, 0}, 0.5, 96, 0},  // the city's last frame
        {32, {0, 0, 255}, 0, 76.8, 0},  // the telephone's first
        {62, {0, 0, 255}, 0.5, 76.8, 0},
        {92, {0, 0, 255}, 1, 76.8, 0},                 // its last
        {93, {0, 0, 255}, 0, 76.8, 61.0 / 60},         // phase 3 starts the scene again
        {123, {0, 0, 255}, 0.5, 76.8, 0},
        {154, {0, 0, 255}, 0, 76.8, 122.0 / 60},       // and loops it
    };
    for (const auto& c : cases) {
        const FrameImage image = capturedFrame(folder, c.frame);
        ASSERT_EQ(image.width, 640) << c.frame;
        const int x = static_cast<int>(std::lround(320 + c.x * c.pixelsPerUnit));
        EXPECT_TRUE(shows(image, x, 240, c.colour)) << "frame " << c.frame;
        if (c.wrongX > 0) {
            EXPECT_FALSE(shows(image, static_cast<int>(std::lround(320 + c.wrongX * c.pixelsPerUnit)), 240, c.colour))
                << "frame " << c.frame;
        }
    }
    // The city's lens (zoom 4): the red square (1 unit wide) 96 pixels high at 10 units, where the
    // design's 45 degrees would give it 58.
    const FrameImage city = capturedFrame(folder, 1);
    EXPECT_TRUE(shows(city, 320, 240 - 45, {255, 0, 0}));
    EXPECT_FALSE(shows(city, 320, 240 - 51, {255, 0, 0}));
}

}  // namespace
