// Scene files read into the scene record: rate and range, items in file order, the three motion
// layouts with their units, pivots, parents and targets by 6.x item id and 5.x object number,
// dissolve, lights, ambient light and backdrop, and every bad input as a warning.
#include "lightwavescene/lightwavescene.h"
#include "tests/lightwavescene/scenetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace lws;

// Multiplies degrees into radians, the unit the scene record holds angles in.
constexpr double kRadians = 3.14159265358979323846 / 180.0;

// The texts alone, in the order the reader gave them, so that a whole list can be compared at once
// and a failure prints readable strings.
std::vector<std::string> warningTexts(const LightWaveScene& scene)
{
    std::vector<std::string> texts;
    for (const SceneWarning& w : scene.warnings)
        texts.push_back(w.text);
    return texts;
}

// The reference to an array of three keeps the length in the type, so a shorter array does not
// compile. Failures are reported at the lines in here, which is why the caller passes a label in
// what.
void expectColour(const double (&colour)[3], double r, double g, double b, const std::string& what)
{
    EXPECT_NEAR(colour[0], r, 1e-9) << what;
    EXPECT_NEAR(colour[1], g, 1e-9) << what;
    EXPECT_NEAR(colour[2], b, 1e-9) << what;
}

TEST(SceneReader, TakesTheRateAndTheRangeAndTheSpanFromTheRenderRangeThenThePreviewThenTheKeys)
{
    // Both ranges are given and the render range must win: 12 / 24 = 0.5 s and 72 / 24 = 3 s, not
    // the preview's 0 to 2 s.
    LightWaveScene scene = readScene("LWSC\n3\nFirstFrame 12\nLastFrame 72\nPreviewFirstFrame 0\nPreviewLastFrame 48\n"
                                "FramesPerSecond 24\n");
    EXPECT_EQ(scene.version, 3);
    EXPECT_EQ(scene.framesPerSecond, 24);
    EXPECT_EQ(scene.render.first, 12);
    EXPECT_EQ(scene.render.last, 72);
    EXPECT_EQ(scene.preview.first, 0);
    EXPECT_EQ(scene.preview.last, 48);
    double start, end;
    sceneTimeSpan(scene, start, end);
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(end, 3);

    // With no render range the preview range counts, and with no FramesPerSecond the rate is 30:
    // 15 / 30 = 0.5 s and 45 / 30 = 1.5 s.
    scene = readScene("LWSC\n3\nPreviewFirstFrame 15\nPreviewLastFrame 45\n");
    EXPECT_EQ(scene.framesPerSecond, 30);
    sceneTimeSpan(scene, start, end);
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(end, 1.5);

    // With neither range the span comes from the motion's keys. Keys are written value first, then
    // time, so these stand at 0 s and 2.5 s.
    scene = readScene("LWSC\n3\nAddNullObject N\nObjectMotion\n" + envelopesMotion({Channel{{{0, 0}, {1, 2.5}}}}));
    sceneTimeSpan(scene, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2.5);
}

TEST(SceneReader, ListsEveryItemInFileOrderWithItsKindNameAndLayer)
{
    // The third object has no item id and a space in its path: the reader must tell a path from an
    // id and take the rest of the line as the name. The blank line after the version must not
    // disturb anything.
    LightWaveScene six = readScene("LWSC\n3\n\n"
                              "LoadObjectLayer 1 10000000 Objects/house.lwo\n"
                              "LoadObjectLayer 2 10000001 Objects/house.lwo\n"
                              "LoadObjectLayer 1 Objects/early six.lwo\n"
                              "AddNullObject 10000003 Hinge\n"
                              "AddLight 20000000\nLightName Sun\n"
                              "AddCamera 30000000\nCameraName Eye\n");
    // In a 5.x file no keyword adds the camera; its first setting, here ShowCamera, starts the
    // item, which is why it has no name. The item does not appear when a scene has no camera
    // setting.
    LightWaveScene five = readScene("LWSC\n1\n\nLoadObject Objects/a b.lwo\nAddNullObject Null\nAddLight\nLightName Lamp\n"
                               "ShowCamera 1 2\n");
    // Layer 0 stands for an item without a layer number: nulls, lights, cameras and 5.x objects.
    struct Expected {
        ItemKind kind;
        const char* name;
        int layer;
    };
    const std::vector<Expected> sixItems = {{ItemKind::Object, "Objects/house.lwo", 1},
                                            {ItemKind::Object, "Objects/house.lwo", 2},
                                            {ItemKind::Object, "Objects/early six.lwo", 1},
                                            {ItemKind::Null, "Hinge", 0},
                                            {ItemKind::Light, "Sun", 0},
                                            {ItemKind::Camera, "Eye", 0}};
    const std::vector<Expected> fiveItems = {{ItemKind::Object, "Objects/a b.lwo", 0},
                                             {ItemKind::Null, "Null", 0},
                                             {ItemKind::Light, "Lamp", 0},
                                             {ItemKind::Camera, "", 0}};
    // The pairs hold pointers, so neither the scenes nor the lists are copied for the loop.
    for (auto [scene, expected] : {std::make_pair(&six, &sixItems), std::make_pair(&five, &fiveItems)}) {
        // ASSERT rather than EXPECT: with a different count the loop below would index past the
        // end of one of the lists.
        ASSERT_EQ(scene->items.size(), expected->size());
        for (std::size_t i = 0; i < expected->size(); ++i) {
            const Item& item = scene->items[i];
            EXPECT_EQ(item.kind, (*expected)[i].kind) << i;
            EXPECT_EQ(item.name, (*expected)[i].name) << i;
            EXPECT_EQ(item.layer, (*expected)[i].layer) << i;
            EXPECT_EQ(item.parent, -1) << i;
        }
        EXPECT_TRUE(scene->warnings.empty());
    }
    EXPECT_EQ(six.items[3].line, 7);
}

// The same light saved by 5.6 and by 6.x: heading 45 and pitch 35 in 5.6's degrees, 0.785398 and
// 0.610865 in 6.x's radians; and a 5.x motion with its frames.
TEST(SceneReader, HoldsEveryLayoutInSecondsAndRadians)
{
    // Layout of version 2: the number of channels, then for each channel its number of keys and
    // one line per key, starting with value, time and span code. The channels run x, y, z,
    // heading, pitch, bank. After them stands a pre and a post behaviour for each channel, twelve
    // numbers for six channels.
    LightWaveScene fiveSix = readScene("LWSC\n2\nAddLight\nLightMotion (unnamed)\n  6\n"
                                  "  1\n  -2 0 2 0 0 0\n  1\n  2 0 2 0 0 0\n  1\n  -2 0 2 0 0 0\n"
                                  "  1\n  45 0 2 0 0 0\n  1\n  35 0 2 0 0 0\n  1\n  0 0 2 0 0 0\n"
                                  "Pre/PostBehavior 1 1 1 1 1 1 1 1 1 1 1 1\n");
    // The same six channels in version 3, each with one key at time 0, with the angles already in
    // radians.
    LightWaveScene six = readScene("LWSC\n3\nAddLight 20000000\nLightMotion\n" +
                              envelopesMotion({{{{-2, 0}}}, {{{2, 0}}}, {{{-2, 0}}}, {{{0.785398, 0}}}, {{{0.610865, 0}}},
                                               {{{0, 0}}}}));
    for (const LightWaveScene* scene : {&fiveSix, &six}) {
        // at() throws when the scene has no items, so a failed read ends the test instead of
        // reading out of bounds.
        ItemPose pose = itemPose(scene->items.at(0), 0);
        // The tolerance is 1e-6 because the version 3 text rounds its angles to six decimals:
        // 0.785398 differs from 45 degrees by about 1.6e-7.
        EXPECT_NEAR(pose.heading, 45 * kRadians, 1e-6);
        EXPECT_NEAR(pose.pitch, 35 * kRadians, 1e-6);
        EXPECT_EQ(pose.position.x, -2);
        EXPECT_EQ(pose.scale.z, 1);  // six channels: the scale rests at 1
    }

    // 5.x keys count frames at the file's rate, wherever its FramesPerSecond line stands.
    LightWaveScene five = readScene("LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n" +
                               frameKeysMotion({{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0, 1}, {{5, 0, 0, 90, 0, 0, 2, 1, 1}, 50, 1}}) +
                               "FramesPerSecond 25\n");
    // Frame 50 at 25 per second is 2 s, so 1 s is halfway between the two keys: x 2.5 of 5,
    // heading 45 of 90 degrees, x scale 1.5 between 1 and 2. Converting the frames at the default
    // rate of 30 as they are read, before the rate line is seen, would miss these values.
    ItemPose pose = itemPose(five.items.at(0), 1.0);
    EXPECT_DOUBLE_EQ(pose.position.x, 2.5);
    EXPECT_DOUBLE_EQ(pose.heading, 45 * kRadians);
    EXPECT_DOUBLE_EQ(pose.scale.x, 1.5);
    EXPECT_EQ(five.items[0].motion.channels[kChannelX].keys.back().time, 2.0);
}

TEST(SceneReader, TakesPivotsWhereGiven)
{
    // The second object has no pivot line. It must not take over the pivot of the object before
    // it; hasPivot stays false and the numbers stay 0.
    LightWaveScene scene = readScene("LWSC\n3\nLoadObjectLayer 1 10000000 a.lwo\nPivotPosition 1 -2 3.5\n"
                                "LoadObjectLayer 1 10000001 b.lwo\n");
    EXPECT_TRUE(scene.items[0].hasPivot);
    EXPECT_EQ(scene.items[0].pivot[1], -2);
    EXPECT_EQ(scene.items[0].pivot[2], 3.5);
    EXPECT_FALSE(scene.items[1].hasPivot);
    EXPECT_EQ(scene.items[1].pivot[0], 0);

    // The 5.x keyword is PivotPoint instead of PivotPosition; it fills the same fields.
    scene = readScene("LWSC\n1\nLoadObject a.lwo\nPivotPoint 0 4 0\n");
    EXPECT_TRUE(scene.items[0].hasPivot);
    EXPECT_EQ(scene.items[0].pivot[1], 4);
}

// 6.x ids: the first digit the kind (1 object, nulls among them; 2 light; 3 camera), the rest
// the ordinal; 5.x numbers count objects from 1. References may point forward.
TEST(SceneReader, FindsParentsAndTargetsByItemIdAndObjectNumber)
{
    // The numbers in the remarks are indices into items. An ordinal counts within its own kind, so
    // 20000001 is the second light and item 4, although three objects stand before the lights.
    LightWaveScene six = readScene("LWSC\n3\n"
                              "LoadObjectLayer 1 10000000 a.lwo\nParentItem 10000002\n"    // 0 -> the null
                              "LoadObjectLayer 2 10000001 a.lwo\nParentItem 20000001\n"    // 1 -> light 1
                              "AddNullObject 10000002 Hub\nParentItem 30000000\n"          // 2 -> the camera
                              "AddLight 20000000\nTargetItem 10000001\n"                   // 3 aims at 1
                              "AddLight 20000001\n"                                        // 4
                              "AddCamera 30000000\nParentItem 10000001\nTargetItem 20000000\n");  // 5
    // Indexed by item; -1 means no parent or no target. Items 0, 1 and 2 name parents further down
    // the file, so references can be resolved only once all items are known.
    const int parents[] = {2, 4, 5, -1, -1, 1};
    const int targets[] = {-1, -1, -1, 1, -1, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(six.items[i].parent, parents[i]) << i;
        EXPECT_EQ(six.items[i].target, targets[i]) << i;
    }
    EXPECT_TRUE(six.warnings.empty());

    // The light between the two objects has no object number: ParentObject 2 is b.lwo, which is
    // item 2, and ParentObject 1 is a.lwo, item 0. TargetObject counts in the same way.
    LightWaveScene five = readScene("LWSC\n1\nLoadObject a.lwo\nAddLight\nParentObject 2\nTargetObject 1\n"
                               "LoadObject b.lwo\nParentObject 1\n");
    EXPECT_EQ(five.items[1].parent, 2);
    EXPECT_EQ(five.items[1].target, 0);
    EXPECT_EQ(five.items[2].parent, 0);
    EXPECT_TRUE(five.warnings.empty());
}

TEST(SceneReader, PutsEveryItemAfterItsParentAndItsTarget)
{
    // None of these nulls has an id on its line, so the references go by ordinal. A hangs on B and
    // aims at C, and B hangs on C: file order would be wrong, and C, B, A is the only order of
    // these three that fits.
    LightWaveScene scene = readScene("LWSC\n3\nAddNullObject A\nParentItem 10000001\nTargetItem 10000002\n"
                                "AddNullObject B\nParentItem 10000002\nAddNullObject C\nAddNullObject D\n");
    ASSERT_EQ(scene.order.size(), 4u);
    // Where an item stands in the order. For an item that is not listed, find returns end() and
    // the result is the size, 4 here.
    auto position = [&](int item) { return std::find(scene.order.begin(), scene.order.end(), item) - scene.order.begin(); };
    EXPECT_LT(position(2), position(1));
    EXPECT_LT(position(1), position(0));
    // D depends on nothing and may stand anywhere; this asks only that it is listed.
    EXPECT_LT(position(3), 4);
}

TEST(SceneReader, ReadsDissolveAsAValueOrAnEnvelopeInTheFilesLayout)
{
    // A plain number becomes an envelope that holds it at any time, so users of dissolve need not
    // tell the two forms apart. In the second object's envelope the keys are 0 at 0 s and 1 at 2
    // s, which makes 0.5 at 1 s. An item without the keyword evaluates to 0.
    LightWaveScene six = readScene("LWSC\n3\nLoadObjectLayer 1 10000000 a.lwo\nObjectDissolve 0.25\n"
                              "LoadObjectLayer 1 10000001 b.lwo\nObjectDissolve (envelope)\n" +
                              envelopeText({{{0, 0, kShapeLinear}, {1, 2, kShapeLinear}}}) + "AddNullObject N\n");
    EXPECT_EQ(evaluateEnvelope(six.items[0].dissolve, 5), 0.25);
    EXPECT_EQ(evaluateEnvelope(six.items[1].dissolve, 1), 0.5);
    EXPECT_EQ(evaluateEnvelope(six.items[2].dissolve, 1), 0);

    // The keys stand at frames 0 and 20, at 10 per second 0 s and 2 s, so 1 s is again halfway.
    LightWaveScene five = readScene("LWSC\n1\nFramesPerSecond 10\nLoadObject a.lwo\nObjectDissolve (envelope)\n" +
                               frameKeysMotion({{{0}, 0, 1}, {{1}, 20, 1}}) + "LoadObject b.lwo\n");
    EXPECT_EQ(evaluateEnvelope(five.items[0].dissolve, 1), 0.5);
    // The object after the envelope must still be found: the envelope reader has to stop right
    // after its last key line and swallow nothing of what follows.
    EXPECT_EQ(five.items.size(), 2u);
    EXPECT_TRUE(five.warnings.empty());
}

TEST(SceneReader, ReadsEachLightsTypeColourIntensityAndCone)
{
    // Settings belong to the light added last, so every AddLight starts afresh. Point gives no
    // colour and Linear no intensity, which lets the checks below see the defaults.
    LightWaveScene six = readScene("LWSC\n3\n"
                              "AddLight 20000000\nLightName Distant\nLightColor 1 0.5 0.25\nLightIntensity 0.8\nLightType 0\n"
                              "AddLight 20000001\nLightName Point\nLightType 1\nLightIntensity (envelope)\n" +
                              envelopeText({{{0, 0, kShapeLinear}, {2, 1, kShapeLinear}}}) +
                              "AddLight 20000002\nLightName Spot\nLightType 2\nLightConeAngle 0.5\nLightEdgeAngle 0.1\n"
                              "AddLight 20000003\nLightName Linear\nLightType 3\n"
                              "AddLight 20000004\nLightName Area\nLightType 4\n");
    // In the order of the file's type numbers 0 to 4, which is also the order of the items.
    const LightType types[] = {LightType::Distant, LightType::Point, LightType::Spot, LightType::Linear, LightType::Area};
    ASSERT_EQ(six.items.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(six.items[i].kind, ItemKind::Light);
        EXPECT_EQ(six.items[i].light.type, types[i]) << six.items[i].name;
    }
    expectColour(six.items[0].light.color, 1, 0.5, 0.25, "6.x colour");
    EXPECT_EQ(evaluateEnvelope(six.items[0].light.intensity, 0), 0.8);
    // The intensity climbs from 0 to 2 within one second, so it is 1 at 0.5 s. Values above 1 are
    // kept as they are.
    EXPECT_EQ(evaluateEnvelope(six.items[1].light.intensity, 0.5), 1);
    expectColour(six.items[1].light.color, 1, 1, 1, "white when not given");
    // Version 3 angles are already in radians and pass through unchanged.
    EXPECT_EQ(evaluateEnvelope(six.items[2].light.coneAngle, 0), 0.5);
    EXPECT_EQ(evaluateEnvelope(six.items[2].light.edgeAngle, 0), 0.1);
    // A light that gives no intensity has 1.
    EXPECT_EQ(evaluateEnvelope(six.items[3].light.intensity, 0), 1);

    // 5.x differs in three ways: colours run from 0 to 255 and are divided by 255, angles are in
    // degrees, and the intensity keyword is LgtIntensity. All end up in the same fields and units
    // as in version 3.
    LightWaveScene five = readScene("LWSC\n1\nAddLight\nLightColor 255 128 0\nLgtIntensity 0.5\nLightType 2\n"
                               "LightConeAngle 30\nLightEdgeAngle 5\n");
    expectColour(five.items[0].light.color, 1, 128.0 / 255, 0, "5.x colour");
    EXPECT_EQ(evaluateEnvelope(five.items[0].light.intensity, 0), 0.5);
    EXPECT_NEAR(evaluateEnvelope(five.items[0].light.coneAngle, 0), 30 * kRadians, 1e-12);
    EXPECT_NEAR(evaluateEnvelope(five.items[0].light.edgeAngle, 0), 5 * kRadians, 1e-12);
}

TEST(SceneReader, ReadsAmbientLightAndBackdropInBothColourRanges)
{
    // A zenith colour is given as well, but SolidBackdrop 1 rules, so the gradient flag must stay
    // false.
    LightWaveScene six = readScene("LWSC\n3\nAmbientColor 1 0.5 0.25\nAmbientIntensity 0.2\nBackdropColor 0.1 0.2 0.3\n"
                              "SolidBackdrop 1\nZenithColor 0 0.1 0.2\n");
    expectColour(six.world.ambientColor, 1, 0.5, 0.25, "6.x ambient");
    EXPECT_EQ(evaluateEnvelope(six.world.ambientIntensity, 0), 0.2);
    expectColour(six.world.backdropColor, 0.1, 0.2, 0.3, "6.x backdrop");
    EXPECT_TRUE(six.world.solidBackdrop);
    EXPECT_FALSE(six.world.gradientBackdrop);

    // The same fields from 0 to 255 colours: 51 / 255 = 0.2, 102 / 255 = 0.4, 153 / 255 = 0.6.
    // With SolidBackdrop 0 and the gradient's colours present, the gradient is on. The ambient
    // intensity has a shorter keyword here too.
    LightWaveScene five = readScene("LWSC\n1\nAmbientColor 255 255 51\nAmbIntensity 0.25\nBackdropColor 51 102 153\n"
                               "SolidBackdrop 0\nZenithColor 0 40 80\nSkyColor 120 180 240\nGroundColor 50 40 30\n"
                               "NadirColor 100 80 60\n");
    expectColour(five.world.ambientColor, 1, 1, 0.2, "5.x ambient");
    EXPECT_EQ(evaluateEnvelope(five.world.ambientIntensity, 0), 0.25);
    expectColour(five.world.backdropColor, 0.2, 0.4, 0.6, "5.x backdrop");
    expectColour(five.world.skyColor, 120.0 / 255, 180.0 / 255, 240.0 / 255, "5.x sky");
    EXPECT_FALSE(five.world.solidBackdrop);
    EXPECT_TRUE(five.world.gradientBackdrop);

    // Solid is off, but that alone does not turn the gradient on. The scene also shows the ambient
    // defaults, white at 0.05.
    LightWaveScene none = readScene("LWSC\n3\nSolidBackdrop 0\n");
    EXPECT_FALSE(none.world.gradientBackdrop);  // no colours: nothing to draw a gradient with
    expectColour(none.world.ambientColor, 1, 1, 1, "default ambient");
    EXPECT_EQ(evaluateEnvelope(none.world.ambientIntensity, 0), 0.05);
}

// Scenes saved on Windows end their lines with CR LF: they read as the same scene with LF, with no
// CR left in a name, a path or a number.
TEST(SceneReader, ReadsCrLfLineEndsAsLf)
{
    // One scene for each of the versions 3, 2 and 1, since each has a motion layout of its own and
    // a CR could be left over in any of them. Among them they cover ids, a path with a space,
    // pivots, parents, lights and world colours.
    const std::string texts[] = {
        "LWSC\n3\nFirstFrame 1\nLastFrame 60\nFramesPerSecond 30\n"
        "LoadObjectLayer 2 10000000 Objects/house.lwo\nParentItem 10000001\nObjectMotion\n" +
            envelopesMotion({Channel{{{0, 0, kShapeTcb}, {4, 2, kShapeLinear}}}, {{{1, 0}}}, {{{0, 0}}},
                             Channel{{{0, 0, kShapeHermite, {0, 0, 0, 1, 1, 0}}, {0.5, 1, kShapeHermite}}}}) +
            "PivotPosition 1 -2 3.5\nAddNullObject 10000001 Hinge\n"
            "AddLight 20000000\nLightName Sun\nLightColor 1 0.5 0.25\nLightIntensity 0.8\nLightType 2\n"
            "LightConeAngle 0.5\nAmbientColor 1 0.5 0.25\nBackdropColor 0.1 0.2 0.3\n",
        "LWSC\n2\nLoadObject Objects/a b.lwo\nObjectMotion (unnamed)\n" +
            perChannelMotion({Channel{{{-2, 0}, {2, 1}}}, {{{0, 0}}}, {{{0, 0}}}, {{{0.5, 0}, {1, 1}}}}) +
            "AddLight\nLightName Lamp\nParentObject 1\n",
        "LWSC\n1\nFramesPerSecond 25\nLoadObject a.lwo\nObjectMotion (unnamed)\n" +
            frameKeysMotion({{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0, 1}, {{5, 0, 0, 90, 0, 0, 2, 1, 1}, 50, 1}}) +
            "AddNullObject Null\nParentObject 1\n",
    };
    for (const std::string& lf : texts) {
        // Built from the LF text, so the two readings can differ in nothing but their line ends.
        std::string crLf;
        for (char c : lf)
            crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        LightWaveScene expected = readScene(lf);
        LightWaveScene scene = readScene(crLf);
        // The first six characters are the magic, a line break and the version digit, enough to
        // tell which of the three scenes failed.
        SCOPED_TRACE(lf.substr(0, 6));
        EXPECT_EQ(warningTexts(scene), warningTexts(expected));
        EXPECT_EQ(scene.framesPerSecond, expected.framesPerSecond);
        EXPECT_EQ(scene.render.first, expected.render.first);
        ASSERT_EQ(scene.items.size(), expected.items.size());
        // Two readings that both found nothing would agree with each other; this makes sure that
        // there are items to compare. The smaller scenes have exactly two.
        ASSERT_GE(scene.items.size(), 2u);
        for (std::size_t i = 0; i < scene.items.size(); ++i) {
            const Item& item = scene.items[i];
            const Item& want = expected.items[i];
            EXPECT_EQ(item.name, want.name) << i;
            EXPECT_EQ(item.name.find('\r'), std::string::npos) << i;
            EXPECT_EQ(item.layer, want.layer) << i;
            EXPECT_EQ(item.parent, want.parent) << i;
            EXPECT_EQ(item.hasPivot, want.hasPivot) << i;
            EXPECT_EQ(item.pivot[1], want.pivot[1]) << i;
            // Times at, between and after the keys: the longest motion here ends at 2 s, so 3 s
            // also compares what happens past the last key.
            for (double t : {0.0, 0.3, 0.75, 1.5, 3.0}) {
                // Compared exactly, without a tolerance: the same digits go through the same
                // arithmetic in both readings, so a difference means that some number was read
                // differently.
                ItemPose pose = itemPose(item, t), wantPose = itemPose(want, t);
                EXPECT_EQ(pose.position.x, wantPose.position.x) << i << " at " << t;
                EXPECT_EQ(pose.heading, wantPose.heading) << i << " at " << t;
            }
            EXPECT_EQ(item.light.type, want.light.type) << i;
            expectColour(item.light.color, want.light.color[0], want.light.color[1], want.light.color[2], "light");
        }
        expectColour(scene.world.ambientColor, expected.world.ambientColor[0], expected.world.ambientColor[1],
                     expected.world.ambientColor[2], "ambient");
        expectColour(scene.world.backdropColor, expected.world.backdropColor[0], expected.world.backdropColor[1],
                     expected.world.backdropColor[2], "backdrop");
    }
}

// The list holds every warning the scene must give, in order and word for word, including its line
// number.
struct WarningCase {
    const char* name;
    std::string scene;
    std::vector<std::string> warnings;
};

// Test listings name a case by its name.
void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInput : public testing::TestWithParam<WarningCase> {};

// The lists are compared whole, so one warning too many fails as well as one missing. The size
// check shows that a cut loop or an unresolved reference does not drop an item from the evaluation
// order.
TEST_P(BadInput, GivesOneWarningEachAndTheReadGoesOn)
{
    const WarningCase& c = GetParam();
    LightWaveScene scene = readScene(c.scene);
    EXPECT_EQ(warningTexts(scene), c.warnings) << c.name;
    EXPECT_EQ(scene.order.size(), scene.items.size());
}

const std::string kObjectA = "LWSC\n3\nLoadObjectLayer 1 10000000 a.lwo\n";

const WarningCase kWarningCases[] = {
    {"an unknown parent", kObjectA + "ParentItem 10000009\n",
     {"line 4: ParentItem 10000009 of layer 1 of object \"a.lwo\" names no item of the scene; it stays in world space"}},
    {"a bone as parent", kObjectA + "ParentItem 40000000\n",
     {"line 4: ParentItem 40000000 of layer 1 of object \"a.lwo\" names no item of the scene; it stays in world space"}},
    {"a missing parent", kObjectA + "ParentItem\n",
     {"line 4: ParentItem of layer 1 of object \"a.lwo\" names no item of the scene; it stays in world space"}},
    {"a 5.x object number 0", "LWSC\n1\nLoadObject a.lwo\nParentObject 0\n",
     {"line 4: ParentObject 0 of object \"a.lwo\" names no item of the scene; it stays in world space"}},
    {"an unknown target", "LWSC\n3\nAddCamera 30000000\nCameraName Eye\nTargetItem 2000000F\n",
     {"line 5: TargetItem 2000000F of camera \"Eye\" names no item of the scene; it keeps its own rotation"}},
    {"its own parent", kObjectA + "ParentItem 10000000\n",
     {"line 4: ParentItem 10000000 of layer 1 of object \"a.lwo\" closes a loop; it stays in world space"}},
    {"a parent loop", "LWSC\n3\nAddNullObject A\nParentItem 10000002\nAddNullObject B\nParentItem 10000000\n"
                      "AddNullObject C\nParentItem 10000001\n",
     {"line 6: ParentItem 10000000 of null \"B\" closes a loop; it stays in world space"}},
    {"a target loop", "LWSC\n3\nAddNullObject A\nTargetItem 10000001\nAddNullObject B\nTargetItem 10000000\n",
     {"line 6: TargetItem 10000000 of null \"B\" closes a loop; it keeps its own rotation"}},
    {"a target that hangs on its follower", "LWSC\n3\nAddNullObject A\nTargetItem 10000001\nAddNullObject B\nParentItem 10000000\n",
     {"line 6: ParentItem 10000000 of null \"B\" closes a loop; it stays in world space"}},
    {"a motion that does not read", kObjectA + "ObjectMotion\nNumChannels 1\nChannel 0\n{ Envelope\n 1\n Key 1 0 0\n}\n",
     {"line 10: in the motion of layer 1 of object \"a.lwo\": expected nine numbers after Key (value time shape p1..p6); "
      "it stays at rest"}},
    {"a 5.x motion short of its keys", "LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n 1\n 2\n 4\n 0 0 0 0 0\n"
                                       "LoadObject b.lwo\n",
     {"line 9: in the motion of object \"a.lwo\": expected 1 channel values of key 2; it stays at rest"}},
    {"an unknown span shape", kObjectA + "ObjectMotion\n" + envelopesMotion({{{{0, 0}, {1, 1, 7}}}}),
     {"line 10: unknown span code 7 in the motion of layer 1 of object \"a.lwo\", taken as linear"}},
    {"an unknown behaviour", kObjectA + "ObjectMotion\n" + envelopesMotion({{{{0, 0}}, 9, 1}}),
     {"line 10: unknown behaviour 9 in the motion of layer 1 of object \"a.lwo\", taken as constant"}},
    {"an unknown 5.x end behaviour", "LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n" +
                                         frameKeysMotion({{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0}}, 4),
     {"line 9: unknown behaviour 4 in the motion of object \"a.lwo\", taken as constant"}},
    {"an unknown 5.6 span code", "LWSC\n2\nLoadObject a.lwo\nObjectMotion (unnamed)\n 1\n 2\n 0 0 2 0 0 0\n 1 1 0 0 0 0\n",
     {"line 8: unknown span code 0 in the motion of object \"a.lwo\", taken as linear"}},
    {"a dissolve that does not read", kObjectA + "ObjectDissolve half\n",
     {"line 4: in ObjectDissolve of layer 1 of object \"a.lwo\": expected a number or \"(envelope)\"; it is left out"}},
    {"an intensity envelope that does not read", "LWSC\n3\nAddLight 20000000\nLightIntensity (envelope)\n{ Envelope\n 1\n"
                                                  " Key 1\n}\nLightName Sun\n",
     {"line 8: in LightIntensity of the light: expected nine numbers after Key (value time shape p1..p6); it is left out"}},
    {"a colour short of a number", "LWSC\n3\nAddLight 20000000\nLightColor 1 1\n",
     {"line 4: expected three numbers after LightColor; it is left out"}},
    {"an unknown light type", "LWSC\n3\nAddLight 20000000\nLightName Sun\nLightType 7\n",
     {"line 5: unknown light type 7 of light \"Sun\", taken as a point light"}},
};

// The table is copied into test parameters; a new row in it becomes a test of its own with no
// other change.
INSTANTIATE_TEST_SUITE_P(Warnings, BadInput, testing::ValuesIn(kWarningCases));

TEST(SceneReader, TakesTheNearestMeaningOfWhatItWarnsAbout)
{
    // A broken motion rests; the next keyword, on the line where the block broke, is read.
    LightWaveScene scene = readScene("LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n 1\n 2\n 4\n 0 0 0 0 0\n"
                                "LoadObject b.lwo\n");
    // The second object shows that reading went on with the very line that broke the motion.
    ASSERT_EQ(scene.items.size(), 2u);
    // hasMotion tells that the keyword was there, not that it could be read. The channels are left
    // without keys, so the object rests, and motionError keeps the line, here 9, where the first
    // number missing from key 2 was looked for and LoadObject was found.
    EXPECT_TRUE(scene.items[0].hasMotion);
    EXPECT_EQ(scene.items[0].motionError.line, 9);
    EXPECT_TRUE(scene.items[0].motion.channels[kChannelX].keys.empty());
    EXPECT_EQ(scene.items[1].name, "b.lwo");

    // An unknown span shape is linear, an unknown behaviour constant.
    scene = readScene(kObjectA + "ObjectMotion\n" + envelopesMotion({{{{0, 0}, {10, 1, 7}}, 9, 9}}));
    // From 0 at 0 s to 10 at 1 s, a straight span gives 2.5 at a quarter.
    EXPECT_DOUBLE_EQ(itemPose(scene.items[0], 0.25).position.x, 2.5);
    // Constant holds the end values: 10 after the last key and 0 before the first.
    EXPECT_EQ(itemPose(scene.items[0], 3).position.x, 10);
    EXPECT_EQ(itemPose(scene.items[0], -3).position.x, 0);

    // A loop is cut where it closes: the others keep their parents.
    scene = readScene("LWSC\n3\nAddNullObject A\nParentItem 10000001\nAddNullObject B\nParentItem 10000000\n");
    // Starting at A, the way goes to B and from there back to A, so it is B's reference that is
    // dropped while A stays attached to B.
    EXPECT_EQ(scene.items[0].parent, 1);
    EXPECT_EQ(scene.items[1].parent, -1);
}

TEST(SceneReader, FailsOnlyWithoutTheMagicOrWithABrokenRateOrRange)
{
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"LWOB", "not a LightWave scene file (it does not start with LWSC)"},
        {"LWSC\n3\nFramesPerSecond -1\n", "line 3: expected a frame rate above 0 after FramesPerSecond"},
        {"LWSC\n3\nFirstFrame\nLastFrame 3\n", "line 3: expected a number after FirstFrame"},
    };
    for (const Case& c : cases) {
        LightWaveScene scene;
        std::string error;
        // Calls the reader directly, because the return value and the error text are what is
        // tested here.
        EXPECT_FALSE(readLightWaveScene(c.text, scene, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SceneReader, KeepsAtMostItsItemLimitAndSaysHowManyItLeftOut)
{
    std::string text = "LWSC\n3\n";
    // Two more than the limit, so the count in the message can be told from a plain yes or no.
    for (int i = 0; i < kMostItems + 2; ++i)
        text += "AddNullObject N\n";
    LightWaveScene scene = readScene(text);
    EXPECT_EQ(scene.items.size(), static_cast<std::size_t>(kMostItems));
    // The items left out share one warning that gives their number, instead of one warning each.
    EXPECT_EQ(warningTexts(scene),
              std::vector<std::string>{"only the first " + std::to_string(kMostItems) + " items are kept; 2 more are left out"});
}

}  // namespace
