// The real show playing what zofcam wrote: a scene-file camera in phase 1, an orbit in phase 2
// and looping in phase 3, with the object in the middle of the captured frames and the loop
// coming back to its first frame.
#include "tests/e2e/showharness.h"
#include "tests/platform/privatedisplay.h"
#include "tests/zofcam/fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using std::chrono::seconds;

constexpr long kPhase1Frames = 61;  // the scene: frames 0 to 30 at 30 a second, one second
constexpr long kPhase2Frames = 60;  // one turn of the orbit in one second
constexpr long kPhase3Start = kPhase1Frames + kPhase2Frames + 1;

struct Colour {
    int r, g, b;
};

Colour at(const FrameImage& image, int x, int y)
{
    const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool isBox(Colour c)
{
    return std::abs(c.r - 240) <= 3 && std::abs(c.g - 120) <= 3 && std::abs(c.b - 30) <= 3;
}

int zofcam(const std::string& arguments)
{
    int raw = std::system((std::string(ZOFCAM_BINARY) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ZofcamInTheShow, SceneCameraAndOrbitShowTheObjectInTheMiddleAndTheLoopJoins)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    ShowFolder folder;
    folder.write("IMAGES/.keep", "");
    const std::string box = folder.file("IMAGES/box.lwo");
    writeColouredBoxes(box, {{{2, -1, 3}, {6, 3, 4}, 240, 120, 30}});
    folder.write("IMAGES/Font.bmp", "");
    // A LightWave camera at (4, 1, -5) looking along +Z at the box's centre, moving closer.
    folder.write("IMAGES/camera.lws", legacyScene({"IMAGES/box.lwo"}, {{{4, 1, -5}, 0}, {{4, 1, -3}, 30}},
                                                  "FirstFrame 0\nLastFrame 30\nFramesPerSecond 30\n"));
    ASSERT_EQ(zofcam("scene " + folder.file("IMAGES/camera.lws") + " " + folder.file("IMAGES/scene.zof")), 0);
    ASSERT_EQ(zofcam("orbit " + box + " " + folder.file("IMAGES/orbit.zof") + " --seconds 1"), 0);
    folder.write("IMAGES/config-zelvanore.txt",
                 "<Zelvanore_config_file>\n<ville_lwo_file> 'IMAGES/box.lwo'\n<ville_zof_file> 'IMAGES/scene.zof'\n"
                 "<interface_lwo_file1> 'IMAGES/box.lwo'\n<interface_zof_file1> 'IMAGES/orbit.zof'\n"
                 "<interface_zof_file2> 'IMAGES/orbit.zof'\n<fullscreen> OFF\n<end>\n");

    const long loopFrame = kPhase3Start + 10;
    ShowProcess show = startShow(folder, {30, kPhase1Frames + 15, kPhase3Start, loopFrame, loopFrame + kPhase2Frames - 1,
                                          loopFrame + kPhase2Frames});
    const std::string window = showWindow(show, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(show, folder, loopFrame + kPhase2Frames + 1, seconds(120))) << showLog(folder);
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(show, seconds(30)), 0);

    const std::string log = showLog(folder);
    size_t from = 0;
    for (int phase = 1; phase <= 3; ++phase) {
        from = findLine(log, "Tarvelin3DV3:: Chargement d'un .zof en Version 3, Camera par defaut", from);
        ASSERT_NE(from, std::string::npos) << "phase " << phase << "\n" << log;
        ++from;
    }
    for (long f : {30L, kPhase1Frames + 15, kPhase3Start, loopFrame}) {
        FrameImage frame = capturedFrame(folder, f);
        ASSERT_EQ(frame.width, 640) << f;
        EXPECT_TRUE(isBox(at(frame, 320, 240))) << "frame " << f;
        EXPECT_FALSE(isBox(at(frame, 3, 3))) << "frame " << f;
        EXPECT_FALSE(isBox(at(frame, 636, 476))) << "frame " << f;
    }
    // One turn later the looping orbit shows the same frame again; the frame before differs.
    EXPECT_TRUE(capturedFrame(folder, loopFrame).rgb == capturedFrame(folder, loopFrame + kPhase2Frames).rgb);
    EXPECT_FALSE(capturedFrame(folder, loopFrame).rgb == capturedFrame(folder, loopFrame + kPhase2Frames - 1).rgb);
}

}  // namespace
