// A LightWave scene named as the animation (SceneFileModel::LightWave): the scene's first camera
// seen through its lens, through its parents and its target, on the scene's own clock from its
// first frame to its last; and a .zof, or the tag off, leaving the design's camera and lens.
// Frames are drawn as the show draws them (key n applied, rendered at n / 60 s) and read back.
#include "animation/animation.h"
#include "tests/engine/testsupport.h"
#include "tests/lightwavescene/scenetext.h"
#include "tools/lwowriter/lwowriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A luminous white surface drawn from both sides.
lwo::Surface whiteSurface(const std::string& name)
{
    lwo::Surface surface = lwo::plainSurface(name, {1, 1, 1});
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), 1.0f));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), 0.0f));
    surface.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    return surface;
}

// A square of half size h about the origin in the XY plane, or a cube of half size h.
lwo::Object whiteObject(float h, bool cube)
{
    lwo::Object object;
    lwo::Layer layer;
    const std::uint32_t tag = lwo::tagIndex(object, "White");
    if (cube)
        lwo::addBox(layer, {-h, -h, -h}, {h, h, h}, tag);
    else
        lwo::addQuad(layer, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, tag);
    object.layers.push_back(layer);
    object.surfaces.push_back(whiteSurface("White"));
    return object;
}

// Channels that hold these values at every time (radians for the angles).
std::vector<Channel> resting(std::vector<double> values)
{
    std::vector<Channel> channels;
    for (double v : values)
        channels.push_back(Channel{{{v, 0.0}}});
    return channels;
}

// Straight from `from` at time t0 to `to` at t1 (seconds), constant outside.
Channel ramp(double from, double t0, double to, double t1)
{
    return Channel{{{from, t0, lws::kShapeLinear}, {to, t1, lws::kShapeLinear}}};
}

std::string objectItem(const std::string& id, const std::string& path, std::vector<Channel> motion)
{
    return "LoadObjectLayer 1 " + id + " " + path + "\nObjectMotion\n" + envelopesMotion(motion);
}

std::string cameraItem(std::vector<Channel> motion, const std::string& settings)
{
    return "AddCamera 30000000\nCameraName Eye\nCameraMotion\n" + envelopesMotion(motion) + settings;
}

bool lit(Rgb pixel)
{
    return pixel.r + pixel.g + pixel.b > 200;
}

// The first and last lit pixels along a column (rows) or a row (columns); -1 when none is lit.
struct Extent {
    int first = -1;
    int last = -1;
};

Extent litRowsAt(int x)
{
    Extent e;
    for (int y = 0; y < kWindowHeight; ++y)
        if (lit(pixelAt(x, y))) {
            e.first = e.first < 0 ? y : e.first;
            e.last = y;
        }
    return e;
}

Extent litColumnsAt(int y)
{
    Extent e;
    for (int x = 0; x < kWindowWidth; ++x)
        if (lit(pixelAt(x, y))) {
            e.first = e.first < 0 ? x : e.first;
            e.last = x;
        }
    return e;
}

// The pixels that an extent from centre - half to centre + half covers (pixel centres inside).
Extent expectedExtent(double centre, double half)
{
    return {static_cast<int>(std::ceil(centre - half - 0.5)), static_cast<int>(std::floor(centre + half - 0.5))};
}

void expectExtent(Extent actual, Extent expected, const std::string& what)
{
    EXPECT_NEAR(actual.first, expected.first, 1) << what;
    EXPECT_NEAR(actual.last, expected.last, 1) << what;
}

// Pixels per unit at distance 1: 240 / tan(half the height of the view).
double pixelsAtOne(double viewHeightDegrees)
{
    return 240.0 / std::tan(viewHeightDegrees / 2 * kPi / 180);
}

class SceneAnimation : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
    }
    void TearDown() override
    {
        player.reset();
        quietly([&] { scene.reset(); });
    }
    template <class Work>
    std::string quietly(Work work)
    {
        startCapture();
        work();
        return stopCapture();
    }
    // A new Scene (scene files played as laid out unless lightwaveScenes is false) whose object is
    // the scene file of this text and whose animation is `animation` (the scene itself when
    // empty); returns the log of the loads.
    std::string play(const std::string& sceneText, const std::string& animation = "", bool lightwaveScenes = true)
    {
        quietly([&] {
            player.reset();
            scene.reset();
        });
        quietly([&] { scene = std::make_unique<Scene>(SurfaceModel::LightWave, sceneFileModelFor(lightwaveScenes)); });
        player = std::make_unique<MotionPlayer>();
        const std::string scenePath = scratchPath("camera.lws");
        writeTextFile(scenePath, sceneText);
        std::string path = scenePath;
        if (!animation.empty()) {
            path = scratchPath("camera.zof");
            writeTextFile(path, animation);
        }
        return quietly([&] {
            scene->loadFile(scenePath.c_str());
            player->load(scene.get(), &scene->camera, path.c_str());
        });
    }
    // Frame n of the phase as the show draws it: key n applied, drawn at n frames of the
    // animation's speed on the phase's clock.
    bool showFrame(int n)
    {
        player->setCurrentKey(n);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const bool more = player->advance();
        scene->render(n / static_cast<double>(player->animSpeed));
        glFinish();
        return more;
    }
    std::string object(const std::string& name, const lwo::Object& object)
    {
        const std::string path = scratchPath(name);
        EXPECT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
        return path;
    }
    std::unique_ptr<Scene> scene;
    std::unique_ptr<MotionPlayer> player;
};

// The square (2 units high) 10 units ahead of the camera fills 2 / 10 of the view's height
// through the lens: 240 / tan(half the height) pixels per unit at distance 1, and as many across,
// the window's shape being the view's.
TEST_F(SceneAnimation, TheScenesCameraAndLensFrameAnObjectOfKnownSizeAtAKnownDistance)
{
    const std::string square = object("square.lwo", whiteObject(1.0f, false));
    const std::string header = "LWSC\n3\nFirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n";
    const std::string atOrigin = objectItem("10000000", square, resting({0, 0, 0}));
    const std::string ahead = cameraItem(resting({0, 0, -10, 0, 0, 0}), "");
    const double lens32 = 2 * std::atan(1 / 3.2) * 180 / kPi;
    const std::string designZof = "Zuno_Object_File\nVersion 3\n<keyframe> 0\n<pos> 0 0 -10\n<ang> 0 180 0\n";
    const struct {
        const char* name;
        std::string scene;
        std::string animation;  // empty: the scene itself
        int frame;
        double viewHeight;      // degrees
        std::string logged;     // a line the loads log ("" for none)
        bool facing = true;     // the square faces the camera: as wide as it is high
    } cases[] = {
        {"ZoomFactor 3.2, LightWave's 24 mm", header + atOrigin + ahead + "ZoomFactor 3.2\n", "", 0, lens32, ""},
        // At (-6, 0, 0), aimed at a null at (0, 0, 8): the square there is 10 units ahead.
        {"aimed at its target, ZoomFactor 2",
         header + objectItem("10000000", square, resting({0, 0, 8})) + "AddNullObject 10000001 Goal\nObjectMotion\n" +
             envelopesMotion(resting({0, 0, 8})) +
             cameraItem(resting({-6, 0, 0, 0, 0, 0}), "TargetItem 10000001\nZoomFactor 2\n"),
         "", 0, 2 * std::atan(1 / 2.0) * 180 / kPi, "", false},
        // Zoom from 2 to 4 over the two seconds: 3 at frame 60 (1 s).
        {"a ZoomFactor envelope",
         header + atOrigin + ahead + "ZoomFactor (envelope)\n" + envelopeText(ramp(2, 0, 4, 2)), "", 60,
         2 * std::atan(1 / 3.0) * 180 / kPi, ""},
        {"no ZoomFactor", header + atOrigin + ahead, "", 0, kViewHeightDegrees,
         "camera \"Eye\" has no ZoomFactor: the show's own lens stands in"},
        {"ZoomFactor 0", header + atOrigin + ahead + "ZoomFactor 0\n", "", 0, kViewHeightDegrees,
         "camera \"Eye\": ZoomFactor is not above 0 on 121 of 121 frames"},
        {"ZoomFactor -3.2", header + atOrigin + ahead + "ZoomFactor -3.2\n", "", 0, kViewHeightDegrees,
         "camera \"Eye\": ZoomFactor is not above 0 on 121 of 121 frames"},
        {"a .zof camera over the same scene", header + atOrigin + ahead + "ZoomFactor 3.2\n", designZof, 0,
         kViewHeightDegrees, ""},
    };
    for (const auto& c : cases) {
        const std::string log = play(c.scene, c.animation);
        if (!c.logged.empty()) {
            const std::string line = "Tarvelin3DV3:: scene '" + scratchPath("camera.lws") + "': " + c.logged;
            EXPECT_NE(log.find(line), std::string::npos)
                << c.name << "\n" << log;
        }
        EXPECT_EQ(log.find("ZoomFactor", log.find(c.logged) + c.logged.size()), std::string::npos)
            << c.name << ": at most one line\n" << log;
        showFrame(c.frame);
        saveFramePng(scratchPath("scene-camera.png"));
        const double half = pixelsAtOne(c.viewHeight) * 1.0 / 10.0;
        expectExtent(litRowsAt(320), expectedExtent(240, half), std::string(c.name) + ": rows");
        if (c.facing)
            expectExtent(litColumnsAt(240), expectedExtent(320, half), std::string(c.name) + ": columns");
    }
}

// A camera hung 10 units behind a null that moves along +X and turns to heading 90 degrees: seen
// from there a cube at (0, 0, 3) moves across the picture as the rig goes, frame by frame on the
// scene's clock from its first frame (15 of 30 a second, 0.5 s) to its last (75, 2.5 s).
TEST_F(SceneAnimation, AParentedMovingCameraPlaysTheSceneFromItsFirstFrameToItsLast)
{
    const std::string cube = object("cube.lwo", whiteObject(0.3f, true));
    const double zoom = 3.2;
    std::vector<Channel> rig = resting({0, 0, 0, 0, 0, 0, 1, 1, 1});
    rig[lws::kChannelX] = ramp(0, 0.5, 2, 2.5);
    rig[lws::kChannelHeading] = ramp(0, 0.5, kPi / 2, 1.5);
    const std::string text = "LWSC\n3\nFirstFrame 15\nLastFrame 75\nFramesPerSecond 30\n" +
                             objectItem("10000000", cube, resting({0, 0, 3})) +
                             "AddNullObject 10000001 Rig\nObjectMotion\n" + envelopesMotion(rig) +
                             cameraItem(resting({0, 0, -10, 0, 0, 0}), "ParentItem 10000001\nZoomFactor 3.2\n");
    play(text);
    ASSERT_EQ(player->lastKey, 120) << "2 s at 60 frames a second, both ends";
    EXPECT_TRUE(player->sceneAnimation);
    EXPECT_EQ(player->animSpeed, 60);

    // The camera at rig + Ry(heading) (0, 0, -10), looking along Ry(heading) +Z, its right
    // Ry(heading) +X: the cube's place in the picture from what lies ahead and to the right.
    auto pictureX = [zoom](double rigX, double heading) {
        const double s = std::sin(heading), c = std::cos(heading);
        const double toCube[3] = {-(rigX - 10 * s), 0, 3 + 10 * c};
        const double ahead = toCube[0] * s + toCube[2] * c;
        const double right = toCube[0] * c - toCube[2] * s;
        return 320 + 240 * zoom * right / ahead;
    };
    const struct {
        int frame;
        double x;  // where the cube's middle stands in the picture
    } cases[] = {
        {0, pictureX(0, 0)},             // at rest: at (0, 0, -10) looking along +Z
        {30, pictureX(0.5, kPi / 4)},    // 1 s: the rig at x 0.5, turned halfway
        {60, pictureX(1, kPi / 2)},      // 1.5 s: at (-9, 0, 0) looking along +X, the cube to the left
        {120, pictureX(2, kPi / 2)},     // 2.5 s: at (-8, 0, 0)
    };
    ASSERT_NEAR(cases[2].x, 320 - 240 * zoom * 3 / 9, 1e-9);
    for (const auto& c : cases) {
        const bool more = showFrame(c.frame);
        EXPECT_EQ(more, c.frame < 120) << "the phase ends with the scene's last frame, at frame " << c.frame;
        const int x = static_cast<int>(std::lround(c.x));
        EXPECT_TRUE(lit(pixelAt(x, 240))) << "frame " << c.frame << " at x " << x;
        for (int aside : {x - 60, x + 60})
            if (aside >= 0 && aside < kWindowWidth) {
                EXPECT_FALSE(lit(pixelAt(aside, 240))) << "frame " << c.frame << " at x " << aside;
            }
    }

    // Drawn again at the same time, after another, a frame is the same: render moves no time.
    showFrame(30);
    const std::vector<std::uint8_t> first = readFrame();
    showFrame(90);
    EXPECT_NE(readFrame(), first);
    showFrame(30);
    EXPECT_EQ(readFrame(), first);

    // Looping (phase 3), the frame after the last is the scene's first again.
    player->setCurrentKey(120);
    player->setLooping(true);
    EXPECT_TRUE(player->advance());
    EXPECT_EQ(player->currentKeyIndex(), 0);
}

TEST_F(SceneAnimation, WithoutTheTagASceneIsNoAnimationFile)
{
    const std::string square = object("square.lwo", whiteObject(1.0f, false));
    const std::string text = "LWSC\n3\nFirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n" +
                             objectItem("10000000", square, resting({0, 0, 0})) +
                             cameraItem(resting({0, 0, -10, 0, 0, 0}), "ZoomFactor 3.2\n");
    const std::string log = play(text, "", false);
    EXPECT_NE(log.find("Tarvelin3DV3:: <" + scratchPath("camera.lws") + "> n'est pas un fichier .zof!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(player->object, nullptr);
    EXPECT_FALSE(player->sceneAnimation);
    EXPECT_FALSE(scene->listsBuilt);
}

}  // namespace
