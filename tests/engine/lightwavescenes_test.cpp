// LightWave scenes played as laid out (SceneFileModel::LightWave): items placed through their
// parents and pivots, aimed at their targets, dissolved, lit by the scene's lights, over its
// backdrop, at the time render is given; a pose written by a .zof record winning on its frames;
// and the lines that name what is not taken as written. Frames are read back as pixels.
#include "engine/engine.h"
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
// Pixels per unit at distance 1 in the show's 45-degree view of 480 rows.
const double kPixelsAtOne = 240.0 / std::tan(22.5 * kPi / 180.0);

// The camera as zofcam writes a LightWave camera at (0, 0, -10) with no rotation: it looks
// along +Z, +X to the right of the picture, +Y up.
constexpr double kCameraZ = -10.0;

int screenX(double x, double z)
{
    return static_cast<int>(std::lround(320.0 + x * kPixelsAtOne / (z - kCameraZ)));
}

int screenY(double y, double z)
{
    return static_cast<int>(std::lround(240.0 - y * kPixelsAtOne / (z - kCameraZ)));
}

// A motion whose channels hold these values at every time (radians for the angles).
std::string restingMotion(std::vector<double> values)
{
    std::vector<Channel> channels;
    for (double v : values)
        channels.push_back(Channel{{{v, 0.0}}});
    return "ObjectMotion\n" + envelopesMotion(channels);
}

std::string lightMotion(std::vector<double> values)
{
    return "Light" + restingMotion(values).substr(6);
}

double degrees(double d)
{
    return d * kPi / 180.0;
}

// A square of half size h about the layer's own origin (plus centre), in the XY plane.
void square(lwo::Layer& layer, lwo::Vec3 centre, float h, std::uint32_t tag)
{
    const float x = centre.x, y = centre.y, z = centre.z;
    lwo::addQuad(layer, {x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}, tag);
}

// A surface drawn from both sides: luminous (its own colour whatever the light), or lit.
lwo::Surface flatSurface(const std::string& name, lwo::Vec3 rgb, bool luminous)
{
    lwo::Surface surface = lwo::plainSurface(name, rgb);
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), luminous ? 1.0f : 0.0f));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), luminous ? 0.0f : 1.0f));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("SPEC"), 0.0f));
    surface.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    return surface;
}

// An object of one square of half size h about its origin.
lwo::Object squareObject(const std::string& surface, lwo::Vec3 rgb, float h, bool luminous = true)
{
    lwo::Object object;
    lwo::Layer layer;
    square(layer, {0, 0, 0}, h, lwo::tagIndex(object, surface));
    object.layers.push_back(layer);
    object.surfaces.push_back(flatSurface(surface, rgb, luminous));
    return object;
}

std::string sceneHeader()
{
    return "LWSC\n3\n\nFirstFrame 0\nLastFrame 120\nFramesPerSecond 30\n\n";
}

bool lit(Rgb pixel)
{
    return pixel.r + pixel.g + pixel.b > 60;
}

class LightWaveScenes : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        make(SurfaceModel::LightWave);
    }
    void make(SurfaceModel surfaces)
    {
        scene.reset();
        scene = std::make_unique<Scene>(surfaces, SceneFileModel::LightWave);
    }
    std::string object(const std::string& name, const lwo::Object& object)
    {
        std::string path = scratchPath(name);
        EXPECT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
        return path;
    }
    // Loads a scene text; returns what the load logged.
    std::string load(const std::string& name, const std::string& text)
    {
        std::string path = scratchPath(name);
        writeTextFile(path, text);
        startCapture();
        EXPECT_TRUE(scene->loadFile(path.c_str()));
        std::string log = stopCapture();
        scene->buildDisplayLists();
        return log;
    }
    // One frame of the show at `seconds` on the phase's clock: cleared (with the scene's
    // backdrop), the camera set, rendered.
    void frameAt(double seconds, const std::string& png = "")
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->setObjectPose(scene->camera, 0, 0, static_cast<float>(kCameraZ), 0, 180, 0);
        scene->render(seconds);
        glFinish();
        if (!png.empty())
            saveFramePng(scratchPath(png));
    }
    void frame(const std::string& png = "")
    {
        frameAt(0.0, png);
    }
    void TearDown() override
    {
        scene.reset();
    }
    std::unique_ptr<Scene> scene;
};

void expectNear(Rgb actual, Rgb expected, const std::string& what, int tolerance = 3)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

TEST_F(LightWaveScenes, ItemsStandWhereTheirParentsAndPivotsPutThem)
{
    // A square whose geometry sits 0.5 to the right of its origin, with the pivot there: the
    // item's position is where the square's middle stands.
    lwo::Object offset;
    offset.layers.emplace_back();
    square(offset.layers[0], {0.5f, 0, 0}, 0.25f, lwo::tagIndex(offset, "Red"));
    offset.surfaces.push_back(flatSurface("Red", {1, 0, 0}, true));
    std::string red = object("offset.lwo", offset);
    std::string green = object("plain.lwo", squareObject("Green", {0, 1, 0}, 0.25f));
    // The hub at (0, 0, 2) turned by heading 90 (its +Z to +X); the red square one unit ahead
    // of the hub along the hub's +Z, so at (1, 0, 2), turned back by heading -90 so that it
    // faces the camera; the green one parented to the red one, one unit up in its space.
    std::string text = sceneHeader() + "AddNullObject 10000000 Hub\n" +
                       restingMotion({0, 0, 2, degrees(90), 0, 0, 1, 1, 1}) +
                       "\nLoadObjectLayer 1 10000001 " + red + "\n" +
                       restingMotion({0, 0, 1, degrees(-90), 0, 0, 1, 1, 1}) +
                       "PivotPosition 0.5 0 0\nParentItem 10000000\n" +
                       "\nLoadObjectLayer 1 10000002 " + green + "\n" + restingMotion({0, 1, 0, 0, 0, 0, 1, 1, 1}) +
                       "ParentItem 10000001\n";
    std::string log = load("chain.lws", text);
    frame("scene-chain.png");

    // Red: T(0,0,2) Ry(90) T(0,0,1) Ry(-90) (p - pivot): its middle at (1, 0, 2).
    expectNear(pixelAt(screenX(1, 2), screenY(0, 2)), {255, 0, 0}, "red at (1, 0, 2)\n" + log);
    // Green: red's matrix applied to (0, 1, 0): Ry(-90) takes (0, 1, 0) - pivot = (-0.5, 1, 0)
    // to (0, 1, -0.5), T to (0, 1, 0.5), the hub to (0.5, 1, 2).
    expectNear(pixelAt(screenX(0.5, 2), screenY(1, 2)), {0, 255, 0}, "green at (0.5, 1, 2)");
    // Nothing at the origins the design's loader would have left them at.
    expectNear(pixelAt(320, 240), {0, 0, 0}, "nothing at the origin");
}

TEST_F(LightWaveScenes, ATargetedItemTurnsItsZAxisToItsTarget)
{
    // A bar along the object's +Z (0 to 2), seen edge-on unless something turns it.
    lwo::Object bar;
    bar.layers.emplace_back();
    std::uint32_t tag = lwo::tagIndex(bar, "Bar");
    lwo::addQuad(bar.layers[0], {0, -0.2f, 0}, {0, 0.2f, 0}, {0, 0.2f, 2}, {0, -0.2f, 2}, tag);
    bar.surfaces.push_back(flatSurface("Bar", {1, 1, 0}, true));
    std::string path = object("bar.lwo", bar);
    std::string text = sceneHeader() + "LoadObjectLayer 1 10000000 " + path + "\n" +
                       restingMotion({0, 0, 2, 0, 0, 0, 1, 1, 1}) + "TargetItem 10000001\n" +
                       "AddNullObject 10000001 Goal\n" + restingMotion({-3, 0, 2, 0, 0, 0, 1, 1, 1});
    load("target.lws", text);
    frame("scene-target.png");
    // Turned toward -X, the bar lies from x = 0 to x = -2 at z = 2, across the view.
    expectNear(pixelAt(screenX(-1, 2), screenY(0, 2)), {255, 255, 0}, "the bar turned toward its target");
    expectNear(pixelAt(screenX(1, 2), screenY(0, 2)), {0, 0, 0}, "nothing on the other side");
}

// Positive bank turns the item's top (+Y) toward -X, as heading and pitch follow standard
// rotation matrices on LightWave's coordinates; heading turns +Z toward +X, pitch +Z toward -Y.
TEST_F(LightWaveScenes, HeadingPitchAndBankTurnTheItemsAxesAsLightWaveDoes)
{
    // A bar along the object's +Y (0 to 2), seen from every side.
    lwo::Object bar;
    bar.layers.emplace_back();
    lwo::addBox(bar.layers[0], {-0.2f, 0, -0.2f}, {0.2f, 2, 0.2f}, lwo::tagIndex(bar, "Bar"));
    bar.surfaces.push_back(flatSurface("Bar", {1, 1, 1}, true));
    std::string path = object("upright.lwo", bar);
    const struct {
        const char* name;
        std::vector<double> angles;  // heading, pitch, bank
        double x, y, z;              // where the bar's middle then stands
    } cases[] = {
        {"at rest", {0, 0, 0}, 0, 1, 0},
        {"bank 90", {0, 0, degrees(90)}, -1, 0, 0},
        {"bank -90", {0, 0, degrees(-90)}, 1, 0, 0},
        // Pitch -90 turns +Y toward -Z, then heading 90 turns -Z toward -X.
        {"pitch -90, heading 90", {degrees(90), degrees(-90), 0}, -1, 0, 0},
        {"pitch 90, heading 90", {degrees(90), degrees(90), 0}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        make(SurfaceModel::LightWave);
        std::vector<double> motion{0, 0, 0, c.angles[0], c.angles[1], c.angles[2], 1, 1, 1};
        load("turn.lws", sceneHeader() + "LoadObjectLayer 1 10000000 " + path + "\n" + restingMotion(motion));
        frame("scene-turn.png");
        EXPECT_TRUE(lit(pixelAt(screenX(c.x, c.z), screenY(c.y, c.z)))) << c.name;
        if (c.x != 0) {
            EXPECT_FALSE(lit(pixelAt(screenX(-c.x, c.z), screenY(c.y, c.z)))) << c.name << ": not mirrored";
        }
    }
}

// The share of the 40 x 40 pixels about the centre of the picture that are lit.
double litShareAtCentre()
{
    int count = 0;
    for (int y = 220; y < 260; ++y)
        for (int x = 300; x < 340; ++x)
            count += lit(pixelAt(x, y));
    return count / 1600.0;
}

TEST_F(LightWaveScenes, DissolveFadesAnItemAndHidesItAtOne)
{
    const struct {
        const char* name;
        std::string dissolve;  // the line(s) after ObjectDissolve
        double shownFirst;     // the share of the item drawn at frame 0
        double shownLater;     // at 0.75 s (45 frames at 60 per second)
    } cases[] = {
        {"none", "", 1.0, 1.0},
        {"whole", "ObjectDissolve 1\n", 0.0, 0.0},
        {"a third", "ObjectDissolve 0.3\n", 0.7, 0.7},
        {"fading over a second", "ObjectDissolve (envelope)\n" + envelopeText(Channel{{{0, 0, 3}, {1, 1, 3}}}), 1.0,
         0.25},
    };
    // The card covers the sampled pixels with room to spare (58 pixels across at 10 units).
    std::string path = object("card.lwo", squareObject("White", {1, 1, 1}, 0.5f));
    for (const auto& c : cases) {
        make(SurfaceModel::LightWave);
        std::string text = sceneHeader() + "LoadObjectLayer 1 10000000 " + path + "\n" +
                           restingMotion({0, 0, 0, 0, 0, 0, 1, 1, 1}) + c.dissolve;
        std::string log = load("dissolve.lws", text);
        frame();
        EXPECT_NEAR(litShareAtCentre(), c.shownFirst, 0.02) << c.name << "\n" << log;
        frameAt(0.75);
        EXPECT_NEAR(litShareAtCentre(), c.shownLater, 0.02) << c.name;
    }
}

TEST_F(LightWaveScenes, ScenesStandAtTheirFirstFrameTimePlusTheClockAndRenderKeepsNoTime)
{
    // x = t (one unit a second, straight on); the scene starts at frame 15 of 30 per second.
    Channel x{{{0, 0, 3}, {10, 10, 3}}};
    std::vector<Channel> channels{x, Channel{{{0, 0}}}, Channel{{{0, 0}}}};
    std::string path = object("mover.lwo", squareObject("Blue", {0, 0, 1}, 0.1f));
    load("clock.lws", "LWSC\n3\nFirstFrame 15\nLastFrame 300\nFramesPerSecond 30\nLoadObjectLayer 1 10000000 " +
                          path + "\nObjectMotion\n" + envelopesMotion(channels));
    const struct {
        double seconds;  // on the phase's clock
        double x;        // FirstFrame / FramesPerSecond + seconds
    } cases[] = {{0, 0.5}, {1, 1.5}, {2.5, 3.0}, {1, 1.5}, {1, 1.5}, {0, 0.5}};
    for (const auto& c : cases) {
        // Drawn again at the same time (and after later times), the scene stands where it stood.
        frameAt(c.seconds);
        const std::string what = "at " + std::to_string(c.seconds) + " s";
        expectNear(pixelAt(screenX(c.x, 0), 240), {0, 0, 255}, what);
        expectNear(pixelAt(screenX(c.x - 0.25, 0), 240), {0, 0, 0}, what);
    }
}

TEST_F(LightWaveScenes, APoseWrittenByARecordWinsOnTheFramesItIsWritten)
{
    std::string path = object("moved.lwo", squareObject("White", {1, 1, 1}, 0.2f));
    load("moved.lws", sceneHeader() + "LoadObjectLayer 1 10000000 " + path + "\n" +
                          restingMotion({1, 0, 0, 0, 0, 0, 1, 1, 1}));
    SceneObject* entry = scene->objects[scene->objectCount - 1];
    frame();
    EXPECT_TRUE(lit(pixelAt(screenX(1, 0), 240))) << "where the scene puts it";
    // The design's pose: the entry at its negated position, (2, 0, 0).
    scene->setObjectPose(entry, -2, 0, 0, 0, 0, 0);
    frame("scene-zof-pose.png");
    EXPECT_TRUE(lit(pixelAt(screenX(2, 0), 240))) << "where the record puts it";
    EXPECT_FALSE(lit(pixelAt(screenX(1, 0), 240)));
    frame();
    EXPECT_TRUE(lit(pixelAt(screenX(1, 0), 240))) << "the scene's again once no record writes it";
}

TEST_F(LightWaveScenes, LoadObjectLayerKeepsOnlyItsLayerAboutThatLayersPivot)
{
    // Layer 1 (file number 0) red on the left; layer 2 (file number 1) green at (2, 0, 0),
    // its pivot in its middle.
    lwo::Object two;
    lwo::Layer first;
    square(first, {-2, 0, 0}, 0.3f, lwo::tagIndex(two, "Red"));
    lwo::Layer second;
    second.index = 1;
    second.pivot = {2, 0, 0};
    square(second, {2, 0, 0}, 0.3f, lwo::tagIndex(two, "Green"));
    two.layers = {first, second};
    two.surfaces = {flatSurface("Red", {1, 0, 0}, true), flatSurface("Green", {0, 1, 0}, true)};
    std::string path = object("two.lwo", two);
    const int before = scene->objectCount;
    std::string log = load("layer.lws", sceneHeader() + "LoadObjectLayer 2 10000000 " + path + "\n" +
                                            restingMotion({0, 1, 0, 0, 0, 0, 1, 1, 1}) +
                                            "LoadObjectLayer 3 10000001 " + path + "\n");
    frame("scene-layer.png");
    EXPECT_EQ(scene->objectCount, before + 1) << "one entry: layer 2's";
    expectNear(pixelAt(320, screenY(1, 0)), {0, 255, 0}, "layer 2 about its pivot at the item's position");
    expectNear(pixelAt(screenX(-2, 0), screenY(1, 0)), {0, 0, 0}, "no layer 1");
    expectNear(pixelAt(screenX(2, 0), screenY(1, 0)), {0, 0, 0}, "not at the layer's own place");
    EXPECT_NE(log.find("Tarvelin3DV3:: scene '" + scratchPath("layer.lws") + "': layer 3 of object \"" + path +
                       "\": the object has no such layer; the item stands without it\n"),
              std::string::npos)
        << log;
}

// Lit squares facing the camera at z = 0, small enough that the GL's lighting at their
// corners is the lighting at their middles: at x = 0 and at each of kProbeXs.
const std::vector<double> kProbeXs = {1.5, 5.0 * std::tan(15 * kPi / 180), 5.0 * std::tan(22 * kPi / 180)};

class SceneLights : public LightWaveScenes {
protected:
    Rgb litPixel(const std::string& lights, double x = 0, std::string* log = nullptr)
    {
        make(SurfaceModel::LightWave);
        lwo::Object probes;
        probes.layers.emplace_back();
        std::uint32_t tag = lwo::tagIndex(probes, "Wall");
        square(probes.layers[0], {0, 0, 0}, 0.05f, tag);
        for (double px : kProbeXs)
            square(probes.layers[0], {static_cast<float>(px), 0, 0}, 0.05f, tag);
        probes.surfaces.push_back(flatSurface("Wall", {1, 1, 1}, false));
        std::string path = object("probes.lwo", probes);
        std::string text = sceneHeader() + "AmbientColor 1 1 1\nAmbientIntensity 0\nLoadObjectLayer 1 10000000 " + path +
                           "\n" + restingMotion({0, 0, 0, 0, 0, 0, 1, 1, 1}) + lights;
        std::string logged = load("lights.lws", text);
        if (log)
            *log = logged;
        frame("scene-lights.png");
        return pixelAt(screenX(x, 0), 240);
    }
};

std::string light(int index, int type, const std::string& settings, std::vector<double> motion)
{
    char id[16];
    std::snprintf(id, sizeof id, "2%07x", index);
    return std::string("AddLight ") + id + "\nLightName L" + std::to_string(index) + "\n" + lightMotion(motion) +
           "LightType " + std::to_string(type) + "\n" + settings;
}

TEST_F(SceneLights, EachTypeLightsAsItShines)
{
    // Heading 0: shining along +Z, from the camera's side onto the square (its visible side
    // faces -Z); heading 180 shines onto its back.
    const std::vector<double> fromCamera{0, 0, -5, 0, 0, 0};
    const double offAxis = kProbeXs[0];
    const double pointCos = 5.0 / std::sqrt(5.0 * 5.0 + offAxis * offAxis);
    const struct {
        const char* name;
        std::string lights;
        Rgb middle;
        Rgb aside;  // offAxis to the right of the middle
    } cases[] = {
        {"distant, coloured", light(0, 0, "LightColor 1 0.5 0.25\nLightIntensity 0.8\n", fromCamera), {204, 102, 51},
         {204, 102, 51}},
        {"distant from behind", light(0, 0, "", {0, 0, 5, degrees(180), 0, 0}), {0, 0, 0}, {0, 0, 0}},
        {"point", light(0, 1, "", fromCamera), {255, 255, 255},
         {int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos))}},
        {"spot with a hard cone of 10 degrees",
         light(0, 2, "LightConeAngle " + sceneNumber(degrees(10)) + "\nLightEdgeAngle 0\n", fromCamera),
         {255, 255, 255}, {0, 0, 0}},
        {"linear, as a point", light(0, 3, "", fromCamera), {255, 255, 255},
         {int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos))}},
        {"area, as a point", light(0, 4, "", fromCamera), {255, 255, 255},
         {int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos)), int(std::lround(255 * pointCos))}},
        {"two distant lights add", light(0, 0, "LightIntensity 0.25\n", fromCamera) +
                                       light(1, 0, "LightIntensity 0.25\n", fromCamera),
         {128, 128, 128}, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        expectNear(litPixel(c.lights), c.middle, std::string(c.name) + ": middle");
        expectNear(litPixel(c.lights, offAxis), c.aside, std::string(c.name) + ": aside");
    }
}

TEST_F(SceneLights, ASpotsSoftEdgeDimsTowardItsCone)
{
    const std::vector<double> fromCamera{0, 0, -5, 0, 0, 0};
    std::string spot = light(0, 2, "LightConeAngle " + sceneNumber(degrees(20)) + "\nLightEdgeAngle " +
                                       sceneNumber(degrees(10)) + "\n", fromCamera);
    Rgb middle = litPixel(spot);
    // 15 degrees off the axis: halfway into the edge, half the light.
    Rgb half = litPixel(spot, kProbeXs[1]);
    Rgb outside = litPixel(spot, kProbeXs[2]);
    EXPECT_NEAR(middle.r, 255, 3);
    // N.L at 15 degrees is cos 15; the spot's share there is one half.
    EXPECT_NEAR(half.r, 255 * 0.5 * std::cos(degrees(15)), 4);
    EXPECT_EQ(outside.r, 0);
}

TEST_F(SceneLights, AmbientLightAndTheModesLampStandInWithoutLights)
{
    std::string ambient = "AmbientColor 1 0.5 0.5\nAmbientIntensity 0.5\n";
    // A light from behind leaves the ambient light alone: colour x intensity x the surface.
    expectNear(litPixel(ambient + light(0, 0, "", {0, 0, 5, degrees(180), 0, 0})), {128, 64, 64}, "ambient");
    // Without lights the mode's own lamp (from the upper left of the view) lights it.
    EXPECT_TRUE(lit(litPixel("")));
}

TEST_F(SceneLights, OfMoreThanEightLightsTheStrongestEightAreSet)
{
    // Nine distant lights from the camera's side: the first, weakest, is left out.
    std::string lights = light(0, 0, "LightIntensity 0.05\n", {0, 0, -5, 0, 0, 0});
    for (int i = 1; i <= 8; ++i)
        lights += light(i, 0, "LightIntensity 0.1\n", {0, 0, -5, 0, 0, 0});
    std::string log;
    expectNear(litPixel(lights, 0, &log), {204, 204, 204}, "eight times 0.1");
    EXPECT_NE(log.find("': 9 lights: only the 8 strongest are set\n"), std::string::npos) << log;
}

TEST_F(LightWaveScenes, TheBackdropStandsBehindEverythingUntilTheSceneGoes)
{
    std::string text = sceneHeader() + "BackdropColor 0.2 0.4 0.6\nSolidBackdrop 1\n";
    load("backdrop.lws", text);
    frame();
    expectNear(pixelAt(10, 10), {51, 102, 153}, "the backdrop");
    // The next Scene, without a backdrop, clears to black again.
    make(SurfaceModel::LightWave);
    frame();
    expectNear(pixelAt(10, 10), {0, 0, 0}, "the next Scene");
    // With the design's surfaces the world is not drawn.
    make(SurfaceModel::Design);
    load("backdrop.lws", text);
    frame();
    expectNear(pixelAt(10, 10), {0, 0, 0}, "design's surfaces");
}

TEST_F(LightWaveScenes, WhatIsNotTakenAsWrittenIsOneLineEachAndTheShowGoesOn)
{
    std::string path = object("kept.lwo", squareObject("White", {1, 1, 1}, 0.3f));
    std::string text = sceneHeader() + "LoadObjectLayer 1 10000000 " + scratchPath("missing.lwo") + "\n" +
                       "LoadObjectLayer 1 10000001 " + path + "\n" + restingMotion({0, 0, 0, 0, 0, 0, 1, 1, 1}) +
                       "ParentItem 10000009\n" + "AddLight 20000000\nLightType 3\n" +
                       "BackdropColor 0 0 0\nSolidBackdrop 0\nZenithColor 0 0 1\n";
    std::string log = load("faults.lws", text);
    frame();
    EXPECT_TRUE(lit(pixelAt(320, 240))) << "the object that loads is drawn, in world space\n" << log;
    const std::string prefix = "Tarvelin3DV3:: scene '" + scratchPath("faults.lws") + "': ";
    for (const std::string& line : std::vector<std::string>{
             "layer 1 of object \"" + scratchPath("missing.lwo") + "\" did not load; the item stands without it",
             "the light: a linear light, drawn as a point light",
             "the gradient backdrop is not drawn; the backdrop colour stands behind everything",
         }) {
        EXPECT_NE(log.find(prefix + line + "\n"), std::string::npos) << line << "\n" << log;
    }
    EXPECT_NE(log.find(prefix + "line "), std::string::npos) << "the unknown parent, from the reader\n" << log;
}

TEST_F(LightWaveScenes, ItemsBeyondAFullObjectTableAreLeftOutInsteadOfEndingTheShow)
{
    std::string path = object("dot.lwo", squareObject("White", {1, 1, 1}, 0.01f));
    std::string text = sceneHeader();
    for (int i = 0; i < kMaxSceneObjects + 5; ++i)
        text += "LoadObject " + path + "\n";
    std::string log = load("crowd.lws", text);
    EXPECT_EQ(scene->objectCount, kMaxSceneObjects);
    // The camera holds one entry: 1,023 items fit.
    EXPECT_NE(log.find("': the object table is full: 6 object items are left out\n"), std::string::npos);
    frame();
}

TEST_F(LightWaveScenes, WithoutTheModeTheDesignsLoaderLeavesObjectsWhereTheirFilesHaveThem)
{
    std::string path = object("away.lwo", squareObject("White", {1, 1, 1}, 0.3f));
    std::string text = sceneHeader() + "LoadObjectLayer 1 10000000 " + path + "\n" +
                       restingMotion({2, 0, 0, 0, 0, 0, 1, 1, 1});
    scene = std::make_unique<Scene>(SurfaceModel::LightWave);
    load("design.lws", text);
    frame();
    EXPECT_TRUE(lit(pixelAt(320, 240)));
    EXPECT_FALSE(lit(pixelAt(screenX(2, 0), 240)));
}

}  // namespace
