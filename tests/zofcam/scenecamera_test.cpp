// The camera of LightWave scene files of the 5.x, 5.6 and 6.x layouts: keys, shapes, units,
// frame rate and range, what the tool warns about, and the one-line failures.
#include "tests/zofcam/fixtures.h"
#include "tools/zofcam/zofcam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zofcam;
using namespace lws;

// Writes small scene files as text, reads them back and compares the camera with values worked out
// by hand. The text goes through read() or readError() to readSceneCamera; the camera is then
// sampled at one time with sceneCameraAt or over its range with sceneCameras, or its warnings are
// compared. Four tables of cases (shapes, ranges, warnings, failures) feed parameterised tests, so
// a new case of those kinds is a new row. Keys go in as frames and degrees for 5.x but as seconds
// and radians for the later layouts, while results come back in seconds and degrees.
constexpr double kRadians = 3.14159265358979323846 / 180.0;

SceneCamera read(const std::string& text)
{
    SceneCamera camera;
    std::string error;
    // EXPECT_TRUE and not ASSERT_TRUE, because GoogleTest's fatal assertions only compile in
    // functions that return void. After a failed read the test therefore goes on with whatever the
    // camera holds, and the first failure printed is the one to look at.
    EXPECT_TRUE(readSceneCamera(text, camera, error)) << error;
    return camera;
}

// The counterpart of read() for scenes that must be refused: a scene that reads without error
// fails here, before the caller compares the message.
std::string readError(const std::string& text)
{
    SceneCamera camera;
    std::string error;
    EXPECT_FALSE(readSceneCamera(text, camera, error));
    return error;
}

// Taking the array by reference fixes its length: a braced list of more than six numbers does not
// compile, but a shorter one is filled up with zeros, so write all six out.
void expectCamera(const LightWaveCamera& actual, const double (&expected)[6], const std::string& where)
{
    // The order is that of the motion channels 0 to 5, so the channel number in a failure message
    // is also the index into the expected list.
    const double values[6] = {actual.position.x, actual.position.y, actual.position.z,
                              actual.heading,    actual.pitch,      actual.bank};
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(values[c], expected[c], 1e-6) << where << " channel " << c;
}

// The same motion in the three layouts: from (0, 0, -5) looking ahead to (4, 2, 0) with
// heading 90, pitch -30 and bank 10 in one second (frames 0 and 30 at 30 frames a second).
TEST(SceneCamera, EveryLayoutGivesTheSameMotionInDegreesAndSeconds)
{
    // The 5.x keys hold the six values together with one frame number; frame 30 at 30 frames a
    // second is the 1.0 second given to the other two layouts below.
    const std::string legacy = legacyScene({"box.lwo"}, {{{0, 0, -5, 0, 0, 0}, 0}, {{4, 2, 0, 90, -30, 10}, 30}});
    std::vector<Channel> channels = restingChannels(0, 0, -5);
    // Only the three angles are converted. The 6.x and 5.6 texts carry radians, so reading -30
    // degrees back from them shows that the reader converts them.
    const double ends[6] = {4, 2, 0, 90 * kRadians, -30 * kRadians, 10 * kRadians};
    // Adds a second key to each resting channel, which turns the still camera into the same
    // two-key motion as the 5.x text.
    for (int ch = 0; ch < 6; ++ch)
        channels[ch].keys.push_back({ends[ch], 1.0});
    const std::string modern = channelScene({"box.lwo"}, channels);
    const std::string perChannel = perChannelScene({"box.lwo"}, channels);

    for (const std::string& text : {legacy, modern, perChannel}) {
        SceneCamera camera = read(text);
        EXPECT_EQ(camera.framesPerSecond, 30);
        EXPECT_EQ(camera.startTime, 0);
        // The range ends at 2 although the last key is at 1 second, so the end does not come from
        // the keys, and the sample at 1.5 below is inside the range but past the motion.
        EXPECT_EQ(camera.endTime, 2);
        EXPECT_TRUE(camera.warnings.empty());
        // Two TCB keys: a straight line, then the last key holds.
        expectCamera(sceneCameraAt(camera, 0.0), {0, 0, -5, 0, 0, 0}, "start");
        expectCamera(sceneCameraAt(camera, 0.5), {2, 1, -2.5, 45, -15, 5}, "middle");
        expectCamera(sceneCameraAt(camera, 1.5), {4, 2, 0, 90, -30, 10}, "after the last key");
    }
}

// One motion of the x channel and its value at one time. The other channels are not checked by
// these cases.
struct ShapeCase {
    const char* name;
    std::string scene;
    // Seconds, in the 5.x cases too; it may lie before the first key or after the last to reach
    // the behaviours outside the keys.
    double time;
    double expectedX;
};

// Test listings name a case by its name.
void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// At the header's 10 frames a second, frame 10 is one second, which lets 5.x cases share expected
// values with the other layouts. A case that passes its own header must work out its times anew:
// with an empty one, key frame 30 is one second.
std::string legacyX(std::vector<LegacyKey> keys, const std::string& header = "FramesPerSecond 10\n", int endBehavior = 1)
{
    return legacyScene({}, keys, header, "", endBehavior);
}

std::string modernX(const Channel& x, const std::string& header = "FramesPerSecond 10\n")
{
    std::vector<Channel> channels = restingChannels(0, 0, 0);
    // Replaces the whole x channel, its resting key included, so the keys and behaviours of the
    // case are the only ones on x.
    channels[0] = x;
    return channelScene({}, channels, header);
}

std::string perChannelX(const Channel& x, const std::string& header = "FramesPerSecond 10\n")
{
    std::vector<Channel> channels = restingChannels(0, 0, 0);
    channels[0] = x;
    return perChannelScene({}, channels, header);
}

// A 5.x camera motion of six channels: its key lines have six numbers like the 5.6 ones.
const std::string kSixChannelLegacy =
    "LWSC\n1\nFramesPerSecond 10\nCameraMotion (unnamed)\n 6\n 2\n 0 0 0 0 0 0\n 0 1 0 0 0\n 10 0 0 0 0 0\n 10 1 0 0 0\n";

class SceneShapes : public testing::TestWithParam<ShapeCase> {};

// The TCB peak 0, 10, 0 gives 6.25 at half a second: the middle key's tangent is 0, the first
// key's is 10, and the Hermite sum is 10 * 0.5 + 10 * 0.125. Tension 1 on the middle of 0, 10, 20
// also flattens its tangent and gives the same 6.25, where tension 0 would give 5.
TEST_P(SceneShapes, SampleToTheWorkedValue)
{
    const ShapeCase& c = GetParam();
    SceneCamera camera = read(c.scene);
    // The tolerance can be tighter than in expectCamera because these x values are short decimals
    // that need no conversion from radians.
    EXPECT_NEAR(sceneCameraAt(camera, c.time).position.x, c.expectedX, 1e-9) << c.name;
}

// Legacy frames are counted at 10 frames a second here: frame 10 is one second.
const ShapeCase kShapeCases[] = {
    {"5.x TCB peak", legacyX({{{0}, 0}, {{10}, 10}, {{0}, 20}}), 0.5, 6.25},
    {"5.x TCB tension 1", legacyX({{{0}, 0}, {{10}, 10, 0, 1}, {{20}, 20}}), 0.5, 6.25},
    {"5.x linear flag", legacyX({{{0}, 0}, {{10}, 10, 1}, {{0}, 20, 1}}), 0.5, 5},
    {"5.x keys out of frame order", legacyX({{{10}, 10, 1}, {{0}, 0}}), 0.25, 2.5},
    {"5.x EndBehavior 2 repeats", legacyX({{{0}, 0}, {{10}, 10, 1}}, "FramesPerSecond 10\n", 2), 1.25, 2.5},
    {"5.x EndBehavior 0 resets", legacyX({{{4}, 0}, {{10}, 10, 1}}, "FramesPerSecond 10\n", 0), 1.25, 0},
    {"5.x frames at the default 30 a second", legacyX({{{0}, 0}, {{10}, 30, 1}}, ""), 0.5, 5},
    {"5.x with six channels", kSixChannelLegacy, 0.25, 2.5},
    {"5.6 TCB peak", perChannelX({{{0, 0}, {10, 1}, {0, 2}}}), 0.5, 6.25},
    {"5.6 linear", perChannelX({{{0, 0}, {10, 1, kShapeLinear}}}), 0.25, 2.5},
    {"5.6 stepped holds", perChannelX({{{3, 0}, {10, 1, kShapeStepped}}}), 0.75, 3},
    {"5.6 oscillate after the keys", perChannelX({{{0, 0}, {10, 1, kShapeLinear}}, 1, 3}), 1.25, 7.5},
    {"5.6 linear before the keys", perChannelX({{{0, 0}, {10, 1, kShapeLinear}}, 5, 1}), -1, -10},
    {"5.6 with an empty channel", "LWSC\n2\nCameraMotion (unnamed)\n 2\n 2\n 0 0 0 0 0 0\n 8 2 3 0 0 0\n 0\n", 0.5, 2},
    {"6.x TCB peak", modernX({{{0, 0}, {10, 1}, {0, 2}}}), 0.5, 6.25},
    {"6.x linear", modernX({{{0, 0}, {10, 1, kShapeLinear}}}), 0.25, 2.5},
    {"6.x stepped holds", modernX({{{3, 0}, {10, 1, kShapeStepped}}}), 0.75, 3},
    {"6.x stepped jumps", modernX({{{3, 0}, {10, 1, kShapeStepped}}}), 1, 10},
    {"6.x Hermite tangents", modernX({{{0, 0, kShapeHermite, {0, 0, 0, 0, 5}}, {10, 2, kShapeHermite, {0, 0, 0, 5, 0}}}}),
     0.5, 2.5},
    {"6.x oscillate after the keys", modernX({{{0, 0}, {10, 1, kShapeLinear}}, 1, 3}), 1.25, 7.5},
    {"6.x linear before the keys", modernX({{{0, 0}, {10, 1, kShapeLinear}}, 5, 1}), -1, -10},
};
INSTANTIATE_TEST_SUITE_P(Layouts, SceneShapes, testing::ValuesIn(kShapeCases));

TEST(SceneCamera, SixPointXAnglesAreRadiansAndTheirTangentsScaleWithThem)
{
    std::vector<Channel> channels = restingChannels(0, 0, 0);
    // Heading: Hermite keys 0 and pi/2 over two seconds, tangents pi/4 radians a second (a
    // straight line), and a 2-D Bezier pitch whose handles lie on its straight line.
    channels[3] = {{{0, 0, kShapeHermite, {0, 0, 0, 0, M_PI / 4}}, {M_PI / 2, 2, kShapeHermite, {0, 0, 0, M_PI / 4, 0}}}};
    // The first handle is (0.5, pi/8) after its key and the second the same distance before its
    // own, both on the slope of pi/4 a second. Halfway, at 1 second, the pitch is pi/4, or 45
    // degrees.
    channels[4] = {{{0, 0, kShapeBezier2D, {0, 0, 0.5, M_PI / 8}}, {M_PI / 2, 2, kShapeBezier2D, {-0.5, -M_PI / 8}}}};
    SceneCamera camera = read(channelScene({}, channels));
    // The fixture writes nine digits of the radians.
    EXPECT_NEAR(sceneCameraAt(camera, 0.5).heading, 22.5, 1e-6);
    EXPECT_NEAR(sceneCameraAt(camera, 1.0).pitch, 45, 1e-6);
}

const char kMovedObject[] =
    "the scene moves, turns or scales 1 object(s); the show draws every object where its object file puts it unless its "
    "configuration says <lightwave_scenes> ON";

// A 5.x object that moves from the origin to (10, 0, 0) and turns to heading 90 in one second
// (frames 0 and 30, linear), carrying the camera 5 units behind it.
TEST(SceneCamera, AParentedCameraMovesAndTurnsWithItsParent)
{
    // Object numbers in ParentObject count from 1, so 1 is box.lwo. The line stands after the
    // CameraMotion block, which makes it the camera's parent and not the object's.
    const std::string text = "LWSC\n1\nFramesPerSecond 30\nLoadObject box.lwo\nObjectMotion (unnamed)\n" +
                             frameKeysMotion({{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0}, {{10, 0, 0, 90, 0, 0, 1, 1, 1}, 30, 1}}) +
                             "ShowCamera 1 2\nCameraMotion (unnamed)\n" + frameKeysMotion({{{0, 0, -5, 0, 0, 0}, 0}}) +
                             "ParentObject 1\n";
    SceneCamera camera = read(text);
    // The move is reported even though the camera follows it, since the warning is about where the
    // object itself is drawn.
    EXPECT_EQ(camera.warnings, std::vector<std::string>{kMovedObject});
    const double h = std::sqrt(0.5) * 5;  // 5 units turned by 45 degrees
    expectCamera(sceneCameraAt(camera, 0.0), {0, 0, -5, 0, 0, 0}, "start");
    // Halfway the parent is at (5, 0, 0) with heading 45, so the offset (0, 0, -5) turns into (-h,
    // 0, -h), h being about 3.54. At the end the heading of 90 turns it into (-5, 0, 0), which
    // puts the camera at 10 - 5 = 5.
    expectCamera(sceneCameraAt(camera, 0.5), {5 - h, 0, -h, 45, 0, 0}, "halfway");
    expectCamera(sceneCameraAt(camera, 1.0), {5, 0, 0, 90, 0, 0}, "end");
}

// A camera at the origin aimed at an object at (4, 3, 10): heading and pitch toward it, its
// own bank of 10 degrees kept, its own heading ignored.
TEST(SceneCamera, ATargetedCameraLooksAtItsTarget)
{
    // TargetItem finds the object by the number on its LoadObjectLayer line, so the two must
    // match. The object rests at (4, 3, 10) with no animation, and being away from the origin is
    // enough for the moved-object warning.
    const std::string text = "LWSC\n3\nLoadObjectLayer 1 10000000 box.lwo\nObjectMotion\n" +
                             envelopesMotion(restingChannels(4, 3, 10)) +
                             "AddCamera 30000000\nCameraName Camera\nTargetItem 10000000\nCameraMotion\n" +
                             envelopesMotion(restingChannels(0, 0, 0, 70, 0, 10));
    SceneCamera camera = read(text);
    EXPECT_EQ(camera.warnings, std::vector<std::string>{kMovedObject});
    const double degrees = 180 / M_PI;
    // The pitch is measured against the horizontal distance, sqrt(4 * 4 + 10 * 10) = sqrt(116). It
    // is negative because the target is above the camera: about -15.6 degrees, with a heading of
    // about 21.8.
    expectCamera(sceneCameraAt(camera, 0.0),
                 {0, 0, 0, std::atan2(4, 10) * degrees, std::atan2(-3, std::sqrt(116)) * degrees, 10}, "aimed");
}

struct RangeCase {
    const char* name;
    std::string header;
    // Seconds, that is the frame number divided by the frame rate of the header.
    double start, end;
};

// Test listings name a case by its name.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneRange : public testing::TestWithParam<RangeCase> {};

TEST_P(SceneRange, ComesFromTheRenderRangeThenThePreviewRangeThenTheKeys)
{
    const RangeCase& c = GetParam();
    // The last key is at frame 90, a frame that no header names, so an end taken from the keys by
    // mistake shows up in the cases that give a range.
    SceneCamera camera = read(legacyScene({}, {{{0}, 0}, {{1}, 90}}, c.header));
    EXPECT_DOUBLE_EQ(camera.startTime, c.start) << c.name;
    EXPECT_DOUBLE_EQ(camera.endTime, c.end) << c.name;
}

// Frame 60 at 30 a second ends at 2, frame 30 at 25 ends at 1.2, and the last key 90 at 45 ends at
// 2. The first case gives both ranges, and a preview range taken in its place would end at 1.
const RangeCase kRangeCases[] = {
    {"render range", "FirstFrame 1\nLastFrame 60\nPreviewFirstFrame 0\nPreviewLastFrame 30\nFramesPerSecond 30\n", 1.0 / 30, 2},
    {"preview range", "PreviewFirstFrame 0\nPreviewLastFrame 30\nFramesPerSecond 25\n", 0, 1.2},
    {"last key", "FramesPerSecond 45\n", 0, 2},
    {"default rate", "FirstFrame 0\nLastFrame 60\n", 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Ranges, SceneRange, testing::ValuesIn(kRangeCases));

TEST(SceneCamera, SamplesSixtyFramesASecondOverTheRangeBothEndsIncluded)
{
    // Linear keys from 0 to 90 over 90 frames make x equal to the frame number, so each sample
    // tells which moment it was taken at.
    SceneCamera camera = read(legacyScene({}, {{{0}, 0, 1}, {{90}, 90, 1}}, "FirstFrame 30\nLastFrame 60\nFramesPerSecond 30\n"));
    std::vector<LightWaveCamera> cameras;
    std::string error;
    ASSERT_TRUE(sceneCameras(camera, cameras, error)) << error;
    // Frames 30 to 60 last one second: 60 steps of a sixtieth and one more sample for the end.
    // Fatal on purpose, since the lines below index up to 60.
    ASSERT_EQ(cameras.size(), 61u);
    EXPECT_NEAR(cameras[0].position.x, 30, 1e-9);
    EXPECT_NEAR(cameras[1].position.x, 30.5, 1e-9);
    EXPECT_NEAR(cameras[60].position.x, 60, 1e-9);

    // Reading accepts a backwards range; the refusal comes only when the range is sampled.
    SceneCamera backwards = read(legacyScene({}, {{{0}, 0}}, "FirstFrame 60\nLastFrame 30\n"));
    EXPECT_FALSE(sceneCameras(backwards, cameras, error));
    EXPECT_EQ(error, "the scene's last frame comes before its first frame");
}

struct WarningCase {
    const char* name;
    std::string scene;
    // The complete list in order. An empty list means that the scene must give no warning at all,
    // as the comparison is of whole vectors.
    std::vector<std::string> warnings;
};

// Test listings name a case by its name.
void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(SceneWarnings, SayWhatTheToolDoesNotFollow)
{
    const WarningCase& c = GetParam();
    EXPECT_EQ(read(c.scene).warnings, c.warnings) << c.name;
}

// A still camera for the cases about other things. It has to stay above the table, which copies it
// while the globals of this file are set up in the order of their definition.
const std::vector<LegacyKey> kOneKey = {{{0, 0, -5}, 0}};

// These scenes still read; the warning names the line and what is used instead. The behaviour 5e44
// is far outside the range of int, so it has to be judged before it is converted to one.
// ParentObject 2 inside the object's block names no item either, yet gives no warning, because
// only the camera's own parent is looked up.
const WarningCase kWarningCases[] = {
    {"5.x parent that is no item", legacyScene({}, kOneKey, "", "ParentObject 1\n"),
     {"line 6: ParentObject 1 of the camera names no item of the scene; it stays in world space"}},
    {"6.x parent and target that are no items",
     channelScene({}, restingChannels(0, 0, -5), "", "ParentItem 10000000\nTargetItem 10000000\n"),
     {"line 8: ParentItem 10000000 of camera \"Camera\" names no item of the scene; it stays in world space",
      "line 9: TargetItem 10000000 of camera \"Camera\" names no item of the scene; it keeps its own rotation"}},
    {"a parent and a target that are items", legacyScene({"box.lwo"}, kOneKey, "", "ParentObject 1\nTargetObject 1\n"), {}},
    {"an unknown 5.6 span code", "LWSC\n2\nCameraMotion (unnamed)\n 1\n 1\n 0 0 9 0 0 0\n",
     {"line 6: unknown span code 9 in the motion of the camera, taken as linear"}},
    {"an unknown 5.6 behaviour", "LWSC\n2\nCameraMotion (unnamed)\n 1\n 1\n 0 0 2 0 0 0\nPre/PostBehavior 1 5e44\n",
     {"line 7: unknown behaviour 5e+44 in the motion of the camera, taken as constant"}},
    {"another item's parent is not the camera's",
     "LWSC\n1\nLoadObject a.lwo\nParentObject 2\n" + legacyScene({}, kOneKey).substr(7), {}},
    {"a moved object", legacyScene({}, kOneKey) + "LoadObject a.lwo\nObjectMotion (unnamed)\n 9\n 1\n 0 3 0 0 0 0 1 1 1\n 0 0 0 0 0\n",
     {kMovedObject}},
    {"two cameras", channelScene({}, restingChannels(0, 0, -5)) + "AddCamera 30000001\nCameraName Other\nCameraMotion\nNumChannels 1\nChannel 0\n" +
                        envelopeText({{{1, 0}}}),
     {"the scene has 2 cameras with a motion; the camera \"Camera\", the first, is written"}},
};
INSTANTIATE_TEST_SUITE_P(Warnings, SceneWarnings, testing::ValuesIn(kWarningCases));

TEST(SceneCamera, ABrokenObjectMotionIsSkippedAndTheCameraStillRead)
{
    // The motion promises two keys but breaks off at a word in the first. The seven characters cut
    // from the camera scene are the length of the header "LWSC\n1\n", which the text already has.
    std::string text = "LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n 9\n 2\n 0 0 zero\n" +
                       legacyScene({}, {{{7}, 0}}).substr(7);
    EXPECT_EQ(sceneCameraAt(read(text), 0).position.x, 7);
}

struct FailureCase {
    const char* name;
    std::string scene;
    std::string error;
};

// Test listings name a case by its name.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(SceneFailures, AreOneLineNamingWhatWasExpected)
{
    const FailureCase& c = GetParam();
    // The whole message is compared, line number included, so a change of wording in the reader
    // has to be made in the table too.
    EXPECT_EQ(readError(c.scene), c.error) << c.name;
}

const FailureCase kFailureCases[] = {
    {"not a scene file", "FORM\0\0", "not a LightWave scene file (it does not start with LWSC)"},
    {"empty", "", "not a LightWave scene file (it does not start with LWSC)"},
    {"no camera motion", "LWSC\n1\nLoadObject a.lwo\nObjectMotion (unnamed)\n 9\n 1\n 0 0 0 0 0 0 1 1 1\n 0 0 0 0 0\n",
     "the scene file has no camera motion"},
    {"a camera without motion", "LWSC\n3\nAddCamera 30000000\nCameraName Camera\n", "the scene file has no camera motion"},
    {"a word among the key values", "LWSC\n1\nCameraMotion (unnamed)\n 9\n 1\n 0 0 -5 zero 0 0 1 1 1\n 0 0 0 0 0\n",
     "line 6: in the camera motion: expected 9 channel values of key 1"},
    {"the file ends inside a key", "LWSC\n1\nCameraMotion (unnamed)\n 9\n 2\n 0 0 -5 0 0 0 1 1 1\n 0 0 0 0 0\n 1 2",
     "line 8: in the camera motion: expected 9 channel values of key 2"},
    {"a missing spline value", "LWSC\n1\nCameraMotion (unnamed)\n 9\n 1\n 0 0 -5 0 0 0 1 1 1\n 0 0 0 0\nEndBehavior 1\n",
     "line 8: in the camera motion: expected the frame, linear flag, tension, continuity and bias of key 1"},
    {"too many channels", "LWSC\n1\nCameraMotion (unnamed)\n 12\n 1\n",
     "line 4: in the camera motion: expected the channel count (1 to 9) of the motion"},
    {"a key count beyond the file", "LWSC\n1\nCameraMotion (unnamed)\n 9\n 99999999\n 0 0 0 0 0 0 1 1 1 0 0 0 0 0\n",
     "line 5: in the camera motion: expected the key count of the motion"},
    {"an unclosed envelope", "LWSC\n3\nAddCamera\nCameraMotion\nNumChannels 1\nChannel 0\n{ Envelope\n 1\n Key 0 0 0 0 0 0 0 0 0\n",
     "line 10: in the camera motion: expected \"}\" at the end of the envelope"},
    {"a short Key line", "LWSC\n3\nAddCamera\nCameraMotion\nNumChannels 1\nChannel 0\n{ Envelope\n 1\n Key 0 0 0\n}\n",
     "line 10: in the camera motion: expected nine numbers after Key (value time shape p1..p6)"},
    {"no envelope after Channel", "LWSC\n3\nAddCamera\nCameraMotion\nNumChannels 1\nChannel 0\nKey 0 0\n",
     "line 7: in the camera motion: expected \"{ Envelope\""},
    {"a 5.6 key line one number short",
     "LWSC\n2\nCameraMotion (unnamed)\n 6\n 1\n 0 0 0 0 0\n 1\n 0 0 0 0 0 0\n",
     "line 7: in the camera motion: expected the value, time, shape and three parameters of key 1 of channel 0"},
    {"a 5.6 key line one number long",
     "LWSC\n2\nCameraMotion (unnamed)\n 6\n 1\n 0 0 0 0 0 0 0\n",
     "line 6: in the camera motion: expected the value, time, shape and three parameters of key 1 of channel 0, found "
     "more on its line"},
    {"5.6 channels missing at the end", "LWSC\n2\nCameraMotion (unnamed)\n 6\n 1\n 0 0 0 0 0 0\nZoomFactor 3.2\n",
     "line 7: in the camera motion: expected the key count of channel 1"},
    {"a 5.6 key count that runs past its keys",
     "LWSC\n2\nCameraMotion (unnamed)\n 2\n 2\n 0 0 0 0 0 0\n 1\n 0 0 0 0 0 0\n",
     "line 8: in the camera motion: expected the value, time, shape and three parameters of key 2 of channel 0"},
    {"5.6 behaviours short of a channel",
     "LWSC\n2\nCameraMotion (unnamed)\n 2\n 1\n 0 0 0 0 0 0\n 1\n 0 0 0 0 0 0\nPre/PostBehavior 1 1 1\n",
     "line 9: in the camera motion: expected a pre and a post behaviour for each of the 2 channels after Pre/PostBehavior"},
    {"5.x and 5.6 lines mixed: a spline line after six values, then six numbers",
     "LWSC\n1\nCameraMotion (unnamed)\n 6\n 2\n 0 0 0 0 0 0\n 0 0 0 0 0\n 1 0 0 0 0 0\n 1 0 0 0 0 0\n",
     "line 9: in the camera motion: expected the frame, linear flag, tension, continuity and bias of key 2, found more on "
     "its line"},
    {"numbers after the last key", "LWSC\n1\nCameraMotion (unnamed)\n 1\n 0\n 1\n 0 0 0 0 0 0\n",
     "line 6: in the camera motion: expected the end of the motion after its 0 keys"},
    {"a 5.x key line short of a channel", "LWSC\n1\nCameraMotion (unnamed)\n 9\n 1\n 0 0 0 0 0 0 1 1\n 0 0 0 0 0\n",
     "line 7: in the camera motion: expected 9 channel values of key 1"},
    {"a zero frame rate", "LWSC\n1\nFramesPerSecond 0\n", "line 3: expected a frame rate above 0 after FramesPerSecond"},
    {"a frame rate that is not a number", "LWSC\n1\nFramesPerSecond nan\n", "line 3: expected a number after FramesPerSecond"},
};
INSTANTIATE_TEST_SUITE_P(Failures, SceneFailures, testing::ValuesIn(kFailureCases));

}  // namespace
