// The whole show on the generated directory, under the X server with SDL's disk audio driver:
// the three phases load without a missing file, frames of each phase show the city, the
// telephone with the city on its screen, and text; the music is heard. Also prints the frame
// rate and the load time of each phase.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "demo/city.h"
#include "demo/telephone.h"
#include "tests/demo/demoframes.h"
#include "tests/e2e/showharness.h"
#include "tests/platform/privatedisplay.h"

namespace {

using std::chrono::seconds;

struct Rgb8 {
    int r, g, b;
};

Rgb8 at(const FrameImage& image, int x, int y)
{
    const unsigned char* p = &image.rgb[(size_t(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// Distinct colours in a region, counted on 4 bits per channel.
size_t colourCount(const FrameImage& image, int x0, int y0, int x1, int y1)
{
    std::set<int> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb8 c = at(image, x, y);
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    return colours.size();
}

size_t brightPixels(const FrameImage& image, int x0, int y0, int x1, int y1)
{
    size_t count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb8 c = at(image, x, y);
            count += c.r > 180 && c.g > 180 && c.b > 180;
        }
    return count;
}

// Where the renderer puts a point of the telephone for a camera key: the view turns by the
// angles after moving by the negated position, x is mirrored, and the projection is
// gluPerspective(45, 4/3).
bool project(demo::Vec3 p, const demo::CameraKey& key, int& px, int& py)
{
    const float d = 3.14159265f / 180;
    demo::Vec3 v{p.x - key.position.x, p.y - key.position.y, p.z - key.position.z};
    float ch = std::cos(key.angles.y * d), sh = std::sin(key.angles.y * d);
    demo::Vec3 h{ch * v.x + sh * v.z, v.y, -sh * v.x + ch * v.z};
    float cp = std::cos(key.angles.x * d), sp = std::sin(key.angles.x * d);
    demo::Vec3 e{-h.x, cp * h.y - sp * h.z, sp * h.y + cp * h.z};
    if (e.z >= 0)
        return false;
    const float f = 1.0f / std::tan(22.5f * d);
    px = int((f / 1.3333f * e.x / -e.z + 1) / 2 * 640);
    py = int((1 - f * e.y / -e.z) / 2 * 480);
    return px >= 0 && px < 640 && py >= 0 && py < 480;
}

// The camera key the player applies on a frame of a phase (frames counted from 1).
demo::CameraKey keyAtFrame(const std::vector<demo::CameraKey>& keys, long frame)
{
    long entry = frame - 2;   // entries 0 and 1 both hold the first key
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        if (entry <= keys[i + 1].frame) {
            float t = float(std::max(entry - keys[i].frame, 0L)) / float(keys[i + 1].frame - keys[i].frame);
            demo::CameraKey k = keys[i];
            for (int c = 0; c < 3; ++c) {
                (&k.position.x)[c] += ((&keys[i + 1].position.x)[c] - (&keys[i].position.x)[c]) * t;
                (&k.angles.x)[c] += ((&keys[i + 1].angles.x)[c] - (&keys[i].angles.x)[c]) * t;
            }
            return k;
        }
    return keys.back();
}

// The telephone's screen shows the grabbed city: varied colours, not the stand-in image.
void expectCityOnScreen(const FrameImage& frame, const demo::CameraKey& key)
{
    int x = 0, y = 0;
    ASSERT_TRUE(project({0, 2.6f, 0.92f}, key, x, y));
    const int r = 12;
    ASSERT_TRUE(x - r >= 0 && x + r < 640 && y - r >= 0 && y + r < 480);
    EXPECT_GE(colourCount(frame, x - r, y - r, x + r, y + r), 20u) << "screen at " << x << "," << y;
    int standIn = 0;
    for (int dy = -r; dy < r; ++dy)
        for (int dx = -r; dx < r; ++dx) {
            Rgb8 c = at(frame, x + dx, y + dy);
            standIn += std::abs(c.r - 13) < 6 && std::abs(c.g - 26) < 6 && std::abs(c.b - 51) < 6;
        }
    EXPECT_LT(standIn, r * r) << "the screen still shows its stand-in image";
}

// Root mean square of the 16-bit samples the disk audio driver wrote, over at most the
// first 20 seconds. The driver's default delay keeps it writing in real time: without it,
// it would mix as fast as it can, taking a processor and gigabytes of disk.
double audioLevel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(20 * 44100 * 4);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    double sum = 0;
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        int16_t v = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
        sum += double(v) * v;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

double frameSeconds(const std::vector<ProbeFrame>& frames, long first, long last)
{
    return double(frames[size_t(last - 1)].nanoseconds - frames[size_t(first - 1)].nanoseconds) / 1e9;
}

TEST(DemoShow, RunsThroughItsThreePhasesShowingCityTelephoneAndTextWithMusic)
{
    // An X server of its own, so that no other test takes its keys or covers its window.
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    ShowFolder folder;
    ASSERT_EQ(std::system((std::string(MAKEDEMO_BINARY) + " " + folder.path + " > /dev/null").c_str()), 0);
    const std::string audio = folder.file("audio.raw");

    const long long started = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch()).count();
    ShowProcess process = startShow(folder, {kCityFrame, kPhoneFrame, kTextFrame},
                                    {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty()) << showLog(folder);
    // Phase 1 ends by itself after its flight; phase 2 after its approach; phase 3 runs on.
    bool reached = waitForFrames(process, folder, size_t(kTextFrame + 30), seconds(900));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(60)), 0);
    stopShow(process);
    ASSERT_TRUE(reached) << showLog(folder);

    const std::string log = showLog(folder);
    for (const char* bad : {"Fichier Inexistant", "non trouve", "impossible de charger"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    size_t phase1 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/ville-zelvanore.zof>");
    size_t phase2 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove1.zof>", phase1 + 1);
    size_t phase3 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove2.zof>", phase2 + 1);
    ASSERT_NE(phase3, std::string::npos) << log;
    const std::vector<ProbeFrame> frames = probeFrames(folder);
    EXPECT_EQ(framesBetween(frames, phase1, phase2), size_t(kPhase1Frames));
    EXPECT_EQ(framesBetween(frames, phase2, phase3), size_t(kPhase2Frames));

    // Phase 1: the city, in many colours, over most of the frame.
    const FrameImage city = capturedFrame(folder, kCityFrame);
    ASSERT_EQ(city.width, 640);
    EXPECT_GE(colourCount(city, 0, 0, 640, 480), 300u);
    EXPECT_GE(colourCount(city, 0, 240, 640, 480), 100u) << "the ground half";

    // Phase 2: the telephone with the city on its screen.
    const FrameImage phone = capturedFrame(folder, kPhoneFrame);
    ASSERT_EQ(phone.width, 640);
    demo::CameraKey phoneKey = keyAtFrame(demo::approachKeys(), kPhoneFrame - kPhase1Frames);
    expectCityOnScreen(phone, phoneKey);
    EXPECT_LT(brightPixels(phone, 330, 40, 640, 340), 400u) << "no text before phase 3";

    // Phase 3: the first page rests in the right half, over the telephone's scene.
    const FrameImage text = capturedFrame(folder, kTextFrame);
    ASSERT_EQ(text.width, 640);
    EXPECT_GE(brightPixels(text, 318, 35, 640, 340), 1000u) << "text in the band of the resting page";
    expectCityOnScreen(text, demo::loopKeys().front());

    // The music plays from phase 1 on.
    EXPECT_GT(audioLevel(audio), 300.0);

    // Figures for the closing note: frame rate of each phase, and load time from the start
    // of a phase to its first frame.
    const long p3Frames = long(frames.size()) - kPhase1Frames - kPhase2Frames;
    std::printf("[ figures  ] phase 1: %.1f frames/s, loaded in %.2f s (from process start)\n",
                (kPhase1Frames - 1) / frameSeconds(frames, 1, kPhase1Frames),
                double(frames[0].nanoseconds - started) / 1e9);
    std::printf("[ figures  ] phase 2: %.1f frames/s, loaded in %.2f s\n",
                (kPhase2Frames - 1) / frameSeconds(frames, kPhase1Frames + 1, kPhase1Frames + kPhase2Frames),
                frameSeconds(frames, kPhase1Frames, kPhase1Frames + 1));
    std::printf("[ figures  ] phase 3: %.1f frames/s, loaded in %.2f s\n",
                (p3Frames - 1) / frameSeconds(frames, kPhase3Start, long(frames.size())),
                frameSeconds(frames, kPhase3Start - 1, kPhase3Start));
}

}  // namespace
