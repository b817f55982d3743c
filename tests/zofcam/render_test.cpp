// What the show's renderer makes of the written poses: LightWave cameras seen as LightWave
// sees them, orbits that keep the object's centre in the middle and loop without a jump,
// scene-file cameras and flights, all read back by the show's own animation reader.
#include "tests/engine/testsupport.h"
#include "tests/zofcam/fixtures.h"
#include "tests/zofcam/readback.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace zofcam;

// Follows camera poses all the way to the window. Cameras from an orbit, a scene file or a flight
// become a CameraPath, are written as a .zof and are read back by the engine's player. The
// resulting keys are then either projected through the renderer's matrices or drawn and compared
// by pixel. The fixture holds the window, the Scene and these steps; the parameterised suites add
// a table of cases to it. Tests that play a file load it from the same scratch name that
// writeAndReadBack was given, so that call has to come first.
constexpr double kPi = 3.14159265358979323846;

class ZofcamRender : public testing::Test {
protected:
    void SetUp() override
    {
        // The window is opened before the Scene is made, so GL work done for the Scene finds a
        // context.
        openTestWindow();
        scene = std::make_unique<Scene>();
    }

    // The path of these cameras, written as a .zof and read back by the show's reader.
    std::vector<MotionKey> writeAndReadBack(const std::vector<LightWaveCamera>& cameras, const std::string& name,
                                            CameraPath& path)
    {
        std::string error;
        // EXPECT and not ASSERT, here and below: gtest's ASSERT macros return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(cameraPath(cameras, path, error)) << error;
        const std::string file = scratchPath(name);
        writeTextFile(file, zofText(path));
        // A Scene of its own, so reading back leaves the fixture's scene and camera as they were.
        Scene reader;
        std::vector<MotionKey> keys = readBack(reader, file);
        EXPECT_EQ(keys.size(), path.size());
        // A wrong key count does not end the function, so the loop stays within the shorter of the
        // two lists.
        for (std::size_t i = 0; i < keys.size() && i < path.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                // Exact equality: the text has to carry enough digits for every float to come back
                // unchanged.
                EXPECT_EQ(keys[i].position[c], path[i].position[c]) << name << " entry " << i;
                EXPECT_EQ(keys[i].angles[c], path[i].angles[c]) << name << " entry " << i;
            }
        }
        return keys;
    }

    ZofKey convert(const LightWaveCamera& camera)
    {
        CameraPath path;
        std::string error;
        EXPECT_TRUE(cameraPath({camera}, path, error)) << error;
        // at() throws if the conversion failed and left the path empty, where [] would read past
        // its end.
        return path.at(0);
    }

    // Renders the Scene under the pose of key `frame` of a player loaded from file.
    void drawFrame()
    {
        // Draws under whatever pose the scene's camera holds, so a test advances its player first.
        // The black background lets the tests tell drawn pixels from empty ones.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(0.0);
        // Waits for the drawing to finish, as the tests read pixels straight afterwards.
        glFinish();
    }

    std::unique_ptr<Scene> scene;
};

// Where a point lands, in words: centre, or a side of the window.
enum class Place { Centre, Right, Left, Above, Below };

// A camera, a point in the world and the place on the window where that point has to appear.
struct ViewCase {
    const char* name;
    LightWaveCamera camera;
    Vec3 world;
    Place place;
};

// Test listings name a case by its name.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

LightWaveCamera lw(Vec3 position, double heading, double pitch = 0, double bank = 0)
{
    LightWaveCamera c;
    c.position = position;
    c.heading = heading;
    c.pitch = pitch;
    c.bank = bank;
    return c;
}

// LightWave's frame: +X right, +Y up, +Z ahead; heading turns +Z toward +X, pitch looks down.
// Bank (chosen): the same rule, the camera rolls so that its top turns toward -X, and the
// picture turns clockwise.
const ViewCase kViewCases[] = {
    {"ahead is the centre", lw({0, 0, -5}, 0), {0, 0, 0}, Place::Centre},
    {"+X is on the right", lw({0, 0, -5}, 0), {1, 0, 0}, Place::Right},
    {"+Y is above", lw({0, 0, -5}, 0), {0, 1, 0}, Place::Above},
    {"heading 0: a point ahead right is right", lw({0, 0, 0}, 0), {5, 0, 5}, Place::Right},
    {"heading 45 faces it", lw({0, 0, 0}, 45), {5, 0, 5}, Place::Centre},
    {"heading 90 faces +X", lw({0, 0, 0}, 90), {5, 0, 0}, Place::Centre},
    {"heading 90 has -Z on its right", lw({0, 0, 0}, 90), {5, 0, -1}, Place::Right},
    {"heading 90 leaves the ahead-right point left", lw({0, 0, 0}, 90), {5, 0, 5}, Place::Left},
    {"heading -90 faces -X", lw({0, 0, 0}, -90), {-5, 0, 0}, Place::Centre},
    {"heading 180 faces -Z with -X on its right", lw({0, 0, 0}, 180), {-1, 0, -5}, Place::Right},
    {"pitch 45 looks down", lw({0, 5, -5}, 0, 45), {0, 0, 0}, Place::Centre},
    {"pitch 45 sees the level ahead above", lw({0, 5, -5}, 0, 45), {0, 5, 5}, Place::Above},
    {"pitch 90 looks straight down, +Z at the top", lw({0, 10, 0}, 0, 90), {0, 0, 1}, Place::Above},
    {"pitch -90 looks straight up, -Z at the top", lw({0, -10, 0}, 0, -90), {0, 0, -1}, Place::Above},
    {"bank 90 has -X at the top", lw({0, 0, -5}, 0, 0, 90), {-1, 0, 0}, Place::Above},
    {"bank 90 has +Y on the right", lw({0, 0, -5}, 0, 0, 90), {0, 1, 0}, Place::Right},
    {"heading 90 and bank 90 has +Y on the right", lw({0, 0, 0}, 90, 0, 90), {5, 1, 0}, Place::Right},
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ViewPlaces : public ZofcamRender, public testing::WithParamInterface<ViewCase> {};

TEST_P(ViewPlaces, PutThePointWhereTheLightWaveCameraSeesIt)
{
    const ViewCase& c = GetParam();
    ScreenPoint p = project(*scene, convert(c.camera), c.world);
    // A point behind the camera has a negative w, and dividing by it would mirror the point to a
    // believable place, so the test stops here.
    ASSERT_GT(p.w, 0) << c.name;
    // Offsets from the middle of the window. y grows downward, so a point above has a negative dy.
    const double dx = p.x - 320, dy = p.y - 240;
    switch (c.place) {
    case Place::Centre:
        EXPECT_NEAR(dx, 0, 0.01) << c.name;
        EXPECT_NEAR(dy, 0, 0.01) << c.name;
        break;
    case Place::Right:
    case Place::Left:
        // The point has to be clearly to the side and still level with the middle, so a case needs
        // a point that is off in one direction only. Being inside the window is not asked: (5, 0,
        // 5) seen from the origin lands about 579 pixels to the right, past the edge.
        EXPECT_GT(c.place == Place::Right ? dx : -dx, 20) << c.name;
        EXPECT_NEAR(dy, 0, 0.01) << c.name;
        break;
    case Place::Above:
    case Place::Below:
        EXPECT_NEAR(dx, 0, 0.01) << c.name;
        EXPECT_GT(c.place == Place::Above ? -dy : dy, 20) << c.name;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(LightWaveFrame, ViewPlaces, testing::ValuesIn(kViewCases));

// A LightWave camera's own axes (right, up, ahead) under heading, pitch, bank.
void cameraAxes(const LightWaveCamera& c, Vec3& right, Vec3& up, Vec3& ahead)
{
    // Works out the expected axes apart from the conversion under test, so a sign error there
    // cannot hide here.
    const double h = c.heading * kPi / 180, p = c.pitch * kPi / 180, b = c.bank * kPi / 180;
    const double ch = std::cos(h), sh = std::sin(h), cp = std::cos(p), sp = std::sin(p), cb = std::cos(b), sb = std::sin(b);
    // Columns of Ry(h) Rx(p) Rz(b).
    right = {ch * cb + sh * sp * sb, cp * sb, -sh * cb + ch * sp * sb};
    // With heading and pitch 0, a bank of 90 gives up = (-1, 0, 0) and right = (0, 1, 0), the same
    // as the bank 90 rows of the view table.
    up = {-ch * sb + sh * sp * cb, cp * cb, sh * sb + ch * sp * cb};
    ahead = {sh * cp, -sp, ch * cp};
}

TEST_F(ZofcamRender, EveryHeadingPitchAndBankKeepsTheCameraAxesOnTheWindowAxes)
{
    // Including the angles where the renderer's X-Y-Z angles lock (heading 90 and 270).
    for (double heading : {-135.0, 0.0, 30.0, 90.0, 180.0, 270.0})
        for (double pitch : {-90.0, -40.0, 0.0, 20.0, 89.0})
            for (double bank : {-60.0, 0.0, 10.0, 90.0}) {
                // The position is away from the origin on every axis, so a wrong order of moving
                // and turning shows up as well.
                LightWaveCamera camera = lw({3, -2, 7}, heading, pitch, bank);
                Vec3 right, up, ahead;
                cameraAxes(camera, right, up, ahead);
                ZofKey key = convert(camera);
                // Ten units ahead, one unit is about 58 pixels. The limits of 330 and 230
                // therefore settle just the direction, while the 0.02 pixel limits on the other
                // coordinate catch a small roll.
                Vec3 centre = camera.position + ahead * 10;
                ScreenPoint c = project(*scene, key, centre);
                ScreenPoint r = project(*scene, key, centre + right);
                ScreenPoint u = project(*scene, key, centre + up);
                std::string where = std::to_string(heading) + " " + std::to_string(pitch) + " " + std::to_string(bank);
                EXPECT_NEAR(c.x, 320, 0.02) << where;
                EXPECT_NEAR(c.y, 240, 0.02) << where;
                EXPECT_NEAR(r.y, 240, 0.02) << where;
                EXPECT_GT(r.x, 330) << where;
                EXPECT_NEAR(u.x, 320, 0.02) << where;
                EXPECT_LT(u.y, 230) << where;
            }
}

// Its centre is (4, 1, 3.5), with no coordinate at 0, so an orbit around the origin instead of the
// box would fail. The sides differ too: 4, 4 and 1.
Box offCentreBox()
{
    return {{2, -1, 3}, {6, 3, 4}};
}

std::vector<Vec3> corners(const Box& b)
{
    std::vector<Vec3> list;
    // The bits of i choose the side on each axis: i = 5 is binary 101, which takes the largest x,
    // the smallest y and the largest z.
    for (int i = 0; i < 8; ++i)
        list.push_back({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
    return list;
}

struct OrbitCase {
    const char* name;
    OrbitOptions options;
};

// Test listings name a case by its name.
void PrintTo(const OrbitCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrbitViews : public ZofcamRender, public testing::WithParamInterface<OrbitCase> {};

// Projects every frame of the read-back orbit. The centre may stray by 2 percent of the window,
// 12.8 pixels across and 9.6 down, but no corner of the box may leave the view or the depth range.
// ASSERT ends the test at the first bad frame, so a broken orbit does not report each one.
TEST_P(OrbitViews, KeepTheCentreInTheMiddleAndTheWholeBoxInViewOnEveryFrame)
{
    const OrbitCase& c = GetParam();
    const Box box = offCentreBox();
    CameraPath path;
    std::vector<MotionKey> keys = writeAndReadBack(orbitCameras(box, c.options), "orbit.zof", path);
    ASSERT_EQ(keys.size(), std::size_t(orbitFrameCount(c.options))) << c.name;
    for (std::size_t f = 0; f < keys.size(); ++f) {
        ScreenPoint centre = project(*scene, keys[f].position, keys[f].angles, boxCentre(box));
        ASSERT_NEAR(centre.x, 320, 0.02 * 640) << c.name << " frame " << f;
        ASSERT_NEAR(centre.y, 240, 0.02 * 480) << c.name << " frame " << f;
        for (Vec3 corner : corners(box))
            ASSERT_TRUE(inView(project(*scene, keys[f].position, keys[f].angles, corner))) << c.name << " frame " << f;
    }
}

// Options not named here keep their defaults.
OrbitCase orbitCase(const char* name, double seconds, double elevation, double distance)
{
    OrbitCase c{name, {}};
    c.options.seconds = seconds;
    c.options.elevation = elevation;
    c.options.distance = distance;
    return c;
}

// A distance of 0 asks for the fitted one, which is what puts the whole-box check to work; the
// last row sets its own. The row at 90 degrees looks along the vertical, where a heading no longer
// changes the line of sight but turns the picture.
const OrbitCase kOrbitCases[] = {
    orbitCase("default: 20 s, 20 degrees, fitted", 20, 20, 0),
    orbitCase("from below", 3, -45, 0),
    orbitCase("straight down", 2, 90, 0),
    orbitCase("level, farther", 1.5, 0, 30),
};
INSTANTIATE_TEST_SUITE_P(Orbits, OrbitViews, testing::ValuesIn(kOrbitCases));

TEST_F(ZofcamRender, OrbitLoopsBackToFrameZeroWithAnOrdinaryStep)
{
    const Box box = offCentreBox();
    OrbitOptions options;
    options.seconds = 2;
    CameraPath path;
    std::vector<MotionKey> keys = writeAndReadBack(orbitCameras(box, options), "loop.zof", path);
    const int frames = orbitFrameCount(options);
    ASSERT_EQ(frames, 120);

    // The turn's frame `frames` is frame 0 again, through the renderer's matrices.
    ZofKey after = convert(orbitCamera(box, options, frames, frames));
    // Comparing corners on the window and not the angles lets two angle triples that mean the same
    // view count as equal.
    for (Vec3 corner : corners(box)) {
        ScreenPoint a = project(*scene, after, corner);
        ScreenPoint b = project(*scene, keys[0].position, keys[0].angles, corner);
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }
    // From the last entry back to the first the camera moves and turns as between any two
    // frames (its heading angle comes back a whole turn lower, which is the same view).
    auto moved = [&](std::size_t from, std::size_t to) {
        // Height is left out because the orbit runs in the x-z plane; position[1] is compared on
        // its own below.
        double dx = keys[to].position[0] - keys[from].position[0], dz = keys[to].position[2] - keys[from].position[2];
        return std::hypot(dx, dz);
    };
    auto turned = [&](std::size_t from, std::size_t to) {
        // Brings the difference into -180 .. 180, so a raw step of +357 degrees from the last
        // entry to the first counts as -3.
        return std::remainder(double(keys[to].angles[1]) - keys[from].angles[1], 360.0);
    };
    // Without this, a camera standing still would meet all the equal-step checks that follow.
    EXPECT_GT(moved(0, 1), 0.1);
    EXPECT_NEAR(moved(frames - 1, 0), moved(0, 1), 1e-4);
    // A step from the middle of the turn, so that the speed is even there and not just where the
    // loop closes.
    EXPECT_NEAR(moved(frames / 2, frames / 2 + 1), moved(0, 1), 1e-4);
    EXPECT_NEAR(turned(frames - 1, 0), turned(0, 1), 1e-4);
    // 360 degrees over 120 frames is 3 a frame; the sign fixes which way the camera goes round.
    EXPECT_NEAR(turned(0, 1), -3.0, 1e-4);
    for (int c : {0, 2})
        EXPECT_EQ(keys[frames - 1].angles[c], keys[0].angles[c]);
    EXPECT_EQ(keys[frames - 1].position[1], keys[0].position[1]);

    // The show's looping player applies entry 0 again after the last entry.
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, scratchPath("loop.zof").c_str());
    player.setLooping(true);
    // One advance more than there are entries: the first call applies entry 0, the 120th entry 119
    // and the 121st entry 0 again.
    for (int f = 0; f <= frames; ++f)
        ASSERT_TRUE(player.advance());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(scene->camera->pose.position[c], keys[0].position[c]);
        EXPECT_EQ(scene->camera->pose.angles[c], keys[0].angles[c]);
    }
}

TEST_F(ZofcamRender, OrbitFramesShowTheObjectAroundTheCentreAndTheLoopRepeatsFrameZero)
{
    const std::string object = scratchPath("orbit-box.lwo");
    writeColouredBoxes(object, {{{2, -1, 3}, {6, 3, 4}, 240, 120, 30}});
    Box box;
    std::string error;
    // The box comes from the object file and not from the numbers above, so the orbit is fitted to
    // what the loader found.
    ASSERT_TRUE(objectBox(object, box, error)) << error;
    OrbitOptions options;
    options.seconds = 1;
    CameraPath path;
    writeAndReadBack(orbitCameras(box, options), "orbit-pixels.zof", path);
    ASSERT_TRUE(scene->loadFile(object.c_str()));
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, scratchPath("orbit-pixels.zof").c_str());
    player.setLooping(true);

    std::vector<std::uint8_t> first;
    // One second is 60 entries, 0 to 59, so f = 60 is the first frame of the second round.
    for (int f = 0; f <= 60; ++f) {
        ASSERT_TRUE(player.advance());
        drawFrame();
        // Reading pixels back is left to frames 0, 15, 30, 45 and 60, a quarter turn apart; the
        // player still has to advance on the others.
        if (f % 15 != 0)
            continue;
        std::string where = "frame " + std::to_string(f);
        Rgb centre = pixelAt(320, 240);
        EXPECT_NEAR(centre.r, 240, 3) << where;
        EXPECT_NEAR(centre.g, 120, 3) << where;
        // The lit pixels stay clear of the window's edges and gather around the middle.
        std::vector<std::uint8_t> frame = readFrame();
        // The starting values lie beyond the opposite edges, so the first lit pixel replaces all
        // four. The centre pixel checked above supplies at least one.
        int left = 640, right = -1, top = 480, bottom = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (frame[(y * 640 + x) * 3] > 40) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(left, 0) << where;
        EXPECT_LT(right, 639) << where;
        EXPECT_GT(top, 0) << where;
        EXPECT_LT(bottom, 479) << where;
        // 15 percent is 96 pixels across and 72 down, looser than for the projected centre,
        // because perspective draws the near side of the box larger and pulls the outline off the
        // middle.
        EXPECT_NEAR((left + right) / 2.0, 320, 0.15 * 640) << where;
        EXPECT_NEAR((top + bottom) / 2.0, 240, 0.15 * 480) << where;
        if (f == 0)
            first = frame;
        // Compared byte for byte: the second round has to start from exactly the pose of entry 0,
        // not from one close to it.
        if (f == 60) {
            EXPECT_TRUE(frame == first) << "the frame after the last differs from frame 0";
        }
    }
}

// Both layouts of a scene whose camera stands at (0, 0, -5) and looks along +Z: a green cube
// at the origin ahead, a red box at (5, 0, -5) on the camera's right.
struct SceneViewCase {
    const char* name;
    bool legacy;
    double heading, pitch, bank;
    Vec3 position;
    int r, g, b;  // the colour at the window's centre
};

// Test listings name a case by its name.
void PrintTo(const SceneViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneViews : public ZofcamRender, public testing::WithParamInterface<SceneViewCase> {};

// Runs the whole way from scene text to a pixel: the camera is read from the text, sampled into
// cameras, written as a .zof and played in the engine. Each box has one colour, so the colour in
// the middle of the window tells which box the camera faces.
TEST_P(SceneViews, ShowWhatTheLightWaveCameraSaw)
{
    const SceneViewCase& c = GetParam();
    const std::string object = scratchPath("scene-boxes.lwo");
    writeColouredBoxes(object, {{{-1, -1, -1}, {1, 1, 1}, 30, 220, 40},
                            {{4.5, -0.5, -5.5}, {5.5, 0.5, -4.5}, 230, 20, 20},
                            {{-0.3, 2, -0.3}, {0.3, 2.6, 0.3}, 20, 40, 230}});
    // Both layouts get the same camera in degrees; restingChannels turns the angles into radians
    // for the 6.x text.
    const std::string text =
        c.legacy ? legacyScene({object}, {{{c.position.x, c.position.y, c.position.z, c.heading, c.pitch, c.bank}, 0}})
                 : channelScene({object}, restingChannels(c.position.x, c.position.y, c.position.z, c.heading, c.pitch, c.bank));
    SceneCamera camera;
    std::vector<LightWaveCamera> cameras;
    std::string error;
    ASSERT_TRUE(readSceneCamera(text, camera, error)) << error;
    ASSERT_TRUE(sceneCameras(camera, cameras, error)) << error;
    CameraPath path;
    writeAndReadBack(cameras, "scene.zof", path);
    ASSERT_EQ(path.size(), 121u);  // frames 0 to 60 at 30 a second: two seconds

    // The engine reads the 5.x scene file itself; the 6.x one names its objects in a way
    // only newer engines read, so the object is loaded directly.
    const std::string sceneFile = scratchPath("camera.lws");
    writeTextFile(sceneFile, text);
    ASSERT_TRUE(scene->loadFile(c.legacy ? sceneFile.c_str() : object.c_str()));
    ASSERT_GT(scene->objectCount, 1);
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, scratchPath("scene.zof").c_str());
    // A single advance is enough, as the camera has one key and rests on it for all 121 frames.
    player.advance();
    drawFrame();
    Rgb centre = pixelAt(320, 240);
    EXPECT_NEAR(centre.r, c.r, 3) << c.name;
    EXPECT_NEAR(centre.g, c.g, 3) << c.name;
    EXPECT_NEAR(centre.b, c.b, 3) << c.name;
}

// The positions are worked out so that the line of sight meets a box. At pitch 30 the camera
// stands 5 units from the origin, at (0, 2.5, -4.33), and looks down at it. At pitch -30 it starts
// at y = -0.009 and z = -4, and climbs 4 * 0.577 = 2.309 to reach y = 2.3, the middle of the blue
// box, at z = 0. On the way it passes z = -1 at y = 1.72, above the cube's top at 1.
const SceneViewCase kSceneViewCases[] = {
    {"5.x looking at the cube", true, 0, 0, 0, {0, 0, -5}, 30, 220, 40},
    {"6.x looking at the cube", false, 0, 0, 0, {0, 0, -5}, 30, 220, 40},
    {"5.x heading 90 faces the box on the right", true, 90, 0, 0, {0, 0, -5}, 230, 20, 20},
    {"6.x heading 90 faces the box on the right", false, 90, 0, 0, {0, 0, -5}, 230, 20, 20},
    {"5.x pitch 30 looks down on the cube", true, 0, 30, 0, {0, 5 * 0.5, -5 * 0.8660254}, 30, 220, 40},
    {"6.x pitch -30 looks up at the blue box", false, 0, -30, 0, {0, 2.3 - 4 * 0.5773503, -4}, 20, 40, 230},
};
INSTANTIATE_TEST_SUITE_P(Layouts, SceneViews, testing::ValuesIn(kSceneViewCases));

TEST_F(ZofcamRender, BankNinetyShowsTheBoxAboveTheCubeOnTheRight)
{
    const std::string object = scratchPath("bank-boxes.lwo");
    writeColouredBoxes(object, {{{-0.3, 2, -0.3}, {0.3, 2.6, 0.3}, 20, 40, 230}});
    SceneCamera camera;
    std::vector<LightWaveCamera> cameras;
    std::string error;
    ASSERT_TRUE(readSceneCamera(channelScene({object}, restingChannels(0, 0, -5, 0, 0, 90)), camera, error)) << error;
    ASSERT_TRUE(sceneCameras(camera, cameras, error)) << error;
    CameraPath path;
    writeAndReadBack(cameras, "bank.zof", path);
    ASSERT_TRUE(scene->loadFile(object.c_str()));
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, scratchPath("bank.zof").c_str());
    player.advance();
    drawFrame();
    // The box 2 to 2.6 units above the line of sight, 5 ahead: 232 to 301 pixels off the
    // centre (579 pixels a unit at distance 1), on the right; nothing above or on the left.
    EXPECT_EQ(pixelAt(585, 240).b, 230);
    EXPECT_EQ(pixelAt(320, 240 - 266).b, 0);
    // A bank turned the other way would put the box here, as far to the left as it should be to
    // the right.
    EXPECT_EQ(pixelAt(320 - 266, 240).b, 0);
}

// Checks two things about a flight: at each point's own time the look-at point is in the middle of
// the window, and on every frame, also between points, the camera has no roll.
TEST_F(ZofcamRender, FlightLooksAtItsPointsWithoutRollOnEveryFrame)
{
    std::vector<FlightPoint> points;
    std::string error;
    ASSERT_TRUE(readFlightPoints("0 0 2 -40 0 0 0\n2 10 3 -30 0 1 0\n3 30 8 -10 2 1 0\n5 20 10 25 0 0 0\n", points, error))
        << error;
    std::vector<LightWaveCamera> cameras = flightCameras(points);
    CameraPath path;
    std::vector<MotionKey> keys = writeAndReadBack(cameras, "flight.zof", path);
    // The last point is at 5 s, so the frames run from 0 to 300.
    ASSERT_EQ(keys.size(), 301u);
    for (const FlightPoint& p : points) {
        std::size_t f = std::size_t(std::lround(p.time * 60));
        ScreenPoint look = project(*scene, keys[f].position, keys[f].angles, p.lookAt);
        EXPECT_NEAR(look.x, 320, 0.05) << p.time;
        EXPECT_NEAR(look.y, 240, 0.05) << p.time;
    }
    for (std::size_t f = 0; f < keys.size(); ++f) {
        Vec3 right, up, ahead;
        cameraAxes(cameras[f], right, up, ahead);
        // The middle of the view is taken from the LightWave camera but projected with the written
        // key, so the two have to agree for the checks below to hold.
        Vec3 centre = cameras[f].position + ahead * 10;
        // A vertical line through the centre of the view stays vertical on the window.
        ScreenPoint above = project(*scene, keys[f].position, keys[f].angles, centre + Vec3{0, 1, 0});
        // World up is told apart from roll as long as the camera does not look straight up or
        // down, where the upper point would fall toward the middle; keep the path free of such
        // views.
        ASSERT_NEAR(above.x, 320, 0.05) << "frame " << f;
        // The x check alone would accept a camera that is upside down.
        ASSERT_LT(above.y, 240) << "frame " << f;
    }
}

TEST_F(ZofcamRender, ASceneFileObjectGoesThroughTheEnginesLoader)
{
    const std::string a = scratchPath("box-a.lwo"), b = scratchPath("box-b.lwo");
    writeColouredBoxes(a, {{{-1, 0, 0}, {1, 2, 3}, 200, 200, 200}});
    writeColouredBoxes(b, {{{4, -5, 1}, {6, 1, 2}, 200, 200, 200}});
    const std::string sceneFile = scratchPath("two-objects.lws");
    // The key gives three values; the angles left out are zero, and the camera plays no part in
    // the box.
    writeTextFile(sceneFile, legacyScene({a, b}, {{{0, 0, -5}, 0}}));
    Box box;
    std::string error;
    ASSERT_TRUE(objectBox(sceneFile, box, error)) << error;
    // The expected box encloses both objects: the second one supplies the lowest y and the highest
    // x, the first the rest. A loader that kept one object would miss at least one of these.
    EXPECT_EQ(box.min.x, -1);
    EXPECT_EQ(box.min.y, -5);
    EXPECT_EQ(box.min.z, 0);
    EXPECT_EQ(box.max.x, 6);
    EXPECT_EQ(box.max.y, 2);
    EXPECT_EQ(box.max.z, 3);

    // The scene file itself exists and names an object that does not, so the message has to name
    // the scene file.
    writeTextFile(scratchPath("empty.lws"), legacyScene({scratchPath("missing.lwo")}, {{{0, 0, -5}, 0}}));
    EXPECT_FALSE(objectBox(scratchPath("empty.lws"), box, error));
    EXPECT_EQ(error, scratchPath("empty.lws") +
                         ": no points to look at (the object, or every object the scene loads, is empty or missing)");
}

// Renders the preview from files, then draws the same object and key through the fixture's Scene,
// and expects the two pictures to be identical byte for byte.
TEST_F(ZofcamRender, PreviewIsTheShowsFrameZero)
{
    const std::string object = scratchPath("preview-box.lwo");
    writeColouredBoxes(object, {{{-1, -1, -1}, {1, 1, 1}, 30, 220, 40}});
    Box box;
    std::string error;
    ASSERT_TRUE(objectBox(object, box, error)) << error;
    CameraPath path;
    writeAndReadBack(orbitCameras(box, OrbitOptions()), "preview.zof", path);
    PreviewFrame preview;
    ASSERT_TRUE(renderPreview(object, scratchPath("preview.zof"), false, false, preview, error)) << error;
    const std::vector<std::uint8_t>& rgb = preview.rgb;
    // Three bytes for each of 640 x 480 pixels; an ASSERT, because the indexing below relies on
    // this size.
    ASSERT_EQ(rgb.size(), 640u * 480 * 3);
    EXPECT_EQ(preview.objectsDrawn, 1);

    // The same frame drawn here: the object under key 0.
    ASSERT_TRUE(scene->loadFile(object.c_str()));
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, scratchPath("preview.zof").c_str());
    player.advance();
    drawFrame();
    EXPECT_TRUE(rgb == readFrame());
    // The green byte of the pixel in the middle, (320, 240), is the cube's 220; the next check
    // finds the green byte of the first pixel still at the black of the background.
    EXPECT_EQ(rgb[(240 * 640 + 320) * 3 + 1], 220);
    EXPECT_EQ(rgb[1], 0);
}

}  // namespace
