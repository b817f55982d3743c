// Items' matrices: LightWave's rotation conventions, a point of a child carried through a chain
// of parents with pivots, scales and turns (worked out by hand), targets, the angles of a
// matrix, and the evaluation of one item's chain alone.
#include "lightwavescene/lightwavescene.h"
#include "tests/lightwavescene/scenetext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lws;

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// A scene that reads without a warning.
LightWaveScene read(const std::string& text)
{
    LightWaveScene scene = readScene(text);
    EXPECT_TRUE(scene.warnings.empty()) << scene.warnings[0].text;
    return scene;
}

// Within what the nine digits of a file's radians allow.
void expectPoint(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-7) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-7) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-7) << what;
}

// The six channels of a resting pose, angles in degrees (written as 6.x radians).
std::string restingMotion(double x, double y, double z, double heading = 0, double pitch = 0, double bank = 0,
                          double scale = 1)
{
    const double values[9] = {x, y, z, heading * kRadians, pitch * kRadians, bank * kRadians, scale, scale, scale};
    std::vector<Channel> channels;
    for (double v : values)
        channels.push_back({{{v, 0}}});
    return envelopesMotion(channels);
}

TEST(Transforms, TurnAsLightWaveTurns)
{
    struct Case {
        const char* name;
        ItemPose pose;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"heading 90 turns +Z to +X", {{}, 90 * kRadians, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"pitch 90 turns +Z down", {{}, 0, 90 * kRadians, 0}, {0, 0, 1}, {0, -1, 0}},
        {"bank 90 turns +Y to -X", {{}, 0, 0, 90 * kRadians}, {0, 1, 0}, {-1, 0, 0}},
        {"bank, then pitch, then heading", {{}, 90 * kRadians, 90 * kRadians, 90 * kRadians}, {0, 0, 1}, {0, -1, 0}},
        {"scale, then the position", {{1, 2, 3}, 0, 0, 0, {2, 3, 4}}, {1, 1, 1}, {3, 5, 7}},
    };
    for (const Case& c : cases)
        expectPoint(transformPoint(localMatrix(c.pose, {}), c.from), c.to, c.name);
}

// A hand (listed first, so its parents are referred to ahead) on a forearm on an arm:
//   arm: position (10, 0, 0), heading 90;
//   forearm: position (0, 0, 5), pivot (1, 0, 0), scale 2;
//   hand: position (0, 2, 0), pivot (0, 1, 0), bank 90.
// The hand's point (1, 1, 0): less its pivot (1, 0, 0), banked (0, 1, 0), placed (0, 3, 0);
// less the forearm's pivot (-1, 3, 0), scaled (-2, 6, 0), placed (-2, 6, 5); turned by the
// arm's heading (5, 6, 2), placed (15, 6, 2).
TEST(Transforms, CarryAPointThroughEveryParentWithItsPivot)
{
    LightWaveScene scene = read("LWSC\n3\n"
                                "LoadObjectLayer 1 10000000 hand.lwo\nObjectMotion\n" + restingMotion(0, 2, 0, 0, 0, 90) +
                                "PivotPosition 0 1 0\nParentItem 10000001\n"
                                "LoadObjectLayer 1 10000001 forearm.lwo\nObjectMotion\n" +
                                restingMotion(0, 0, 5, 0, 0, 0, 2) + "PivotPosition 1 0 0\nParentItem 10000002\n"
                                "AddNullObject 10000002 Arm\nObjectMotion\n" + restingMotion(10, 0, 0, 90) +
                                "AddNullObject 10000003 Elsewhere\nObjectMotion\n" + restingMotion(0, 7, 0));
    std::vector<Matrix4> world;
    worldMatrices(scene, 0, world);
    expectPoint(transformPoint(world[0], {1, 1, 0}), {15, 6, 2}, "the hand's point");
    // Each pivot stands where its item's position puts it.
    expectPoint(worldPosition(scene.items[1], world[1]), {10 + 5, 0, 0}, "the forearm's pivot");
    expectPoint(worldPosition(scene.items[0], world[0]), {15, 4, 2}, "the hand's pivot");

    // The hand's chain alone gives the same matrix, and leaves the other item out.
    std::vector<bool> chain = itemChain(scene, 0);
    EXPECT_EQ(chain, (std::vector<bool>{true, true, true, false}));
    std::vector<Matrix4> alone;
    worldMatrices(scene, 0, alone, &chain);
    expectPoint(transformPoint(alone[0], {1, 1, 0}), {15, 6, 2}, "the hand's chain alone");
    expectPoint(transformPoint(alone[3], {0, 0, 0}), {0, 0, 0}, "left out");
    expectPoint(transformPoint(world[3], {0, 0, 0}), {0, 7, 0}, "computed with the rest");
}

TEST(Transforms, TurnATargetedItemTowardItsTargetKeepingItsBank)
{
    // On a base turned by heading 90 at (5, 0, 0), a camera aimed at (5, -10, 10): the target
    // lies ahead along world +Z and 45 degrees down. Its own heading 60 and pitch 10 give way.
    LightWaveScene scene = read("LWSC\n3\n"
                                "AddNullObject 10000000 Base\nObjectMotion\n" + restingMotion(5, 0, 0, 90) +
                                "AddNullObject 10000001 Mark\nObjectMotion\n" + restingMotion(5, -10, 10) +
                                "AddCamera 30000000\nCameraName Eye\nParentItem 10000000\nTargetItem 10000001\n"
                                "CameraMotion\n" + restingMotion(0, 0, 0, 60, 10, 30));
    std::vector<Matrix4> world;
    worldMatrices(scene, 0, world);
    const Matrix4& camera = world[2];
    const double half = std::sqrt(0.5);
    expectPoint(transformPoint(camera, {0, 0, 1}), {5, -half, half}, "looks at the target");
    Angles angles = rotationAngles(camera);
    EXPECT_NEAR(angles.heading, 0, 1e-7);
    EXPECT_NEAR(angles.pitch, 45 * kRadians, 1e-7);
    EXPECT_NEAR(angles.bank, 30 * kRadians, 1e-7);
}

TEST(Transforms, GiveBackTheAnglesOfAMatrixNearestTheOnesAsked)
{
    const double triples[][3] = {{30, 20, 10}, {170, -60, -120}, {-90, 89, 45}, {400, 0, -30}, {0, 120, 0}, {30, 90, 20},
                                 {-45, -90, 10}};
    for (const auto& t : triples) {
        Angles asked{t[0] * kRadians, t[1] * kRadians, t[2] * kRadians};
        ItemPose pose{{1, 2, 3}, asked.heading, asked.pitch, asked.bank, {2, 0.5, 3}};
        Angles found = rotationAngles(localMatrix(pose, {}), asked);
        EXPECT_NEAR(found.heading, asked.heading, 1e-7) << t[0] << " " << t[1] << " " << t[2];
        EXPECT_NEAR(found.pitch, asked.pitch, 1e-7) << t[0] << " " << t[1] << " " << t[2];
        EXPECT_NEAR(found.bank, asked.bank, 1e-7) << t[0] << " " << t[1] << " " << t[2];
    }
}

}  // namespace
