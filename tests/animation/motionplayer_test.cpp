// The MotionPlayer: key table, interpolation between keys, playback and unbinding.
#include "animation/animation.h"
#include "tests/engine/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const float zero3[3] = {0, 0, 0};

class MotionPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>();
        startCapture();  // keep the Scene's own lines out of the test output
    }
    void TearDown() override { stopCapture(); }

    void key(int index, float x, float ax = 0.0f)
    {
        const float position[3] = {x, 0, 0};
        const float angles[3] = {ax, 0, 0};
        player.setKey(index, scene.get(), scene->camera, position, angles);
    }

    std::unique_ptr<Scene> scene;
    MotionPlayer player;
};

TEST_F(MotionPlayerTest, NewPlayerIsUnboundWithOneZeroEntry)
{
    EXPECT_EQ(player.lastKey, 0);
    EXPECT_EQ(player.currentKey, 0);
    EXPECT_EQ(player.animSpeed, 60);
    EXPECT_FALSE(player.looping);
    EXPECT_EQ(player.keys[0].isSet, 0);
    EXPECT_FALSE(player.advance());
}

TEST_F(MotionPlayerTest, FillGapsInterpolatesBetweenKeys)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> keys;  // index, x
        int lastKey;
        std::vector<float> expectedX;             // entries 0 .. lastKey
        int count;
    };
    const Case cases[] = {
        // Entry 0 as a key: the first segment is spread from entry 1 on.
        {"keys at 0 and 10", {{0, 0}, {10, 9}}, 10, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
        // Entry 0 not a key: ramp from its zero values.
        {"keys at 5 and 10", {{5, 5}, {10, 10}}, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2},
        {"entries after the last key are not touched", {{0, 4}, {2, 6}}, 4, {4, 4, 6, 0, 0}, 2},
        {"three keys", {{0, 0}, {2, 4}, {4, 0}}, 4, {0, 0, 4, 2, 0}, 3},
        // Keys on consecutive entries from 0 keep their exact values; the gap after them ramps
        // from the last of them, spread from the entry after it as after a lone key 0.
        {"keys at 0 and 1, then a gap", {{0, 0}, {1, 3}, {4, 9}}, 4, {0, 3, 3, 6, 9}, 3},
        {"keys at 0, 1 and 2, then a gap", {{0, 0}, {1, 1}, {2, 2}, {5, 8}}, 5, {0, 1, 2, 2, 5, 8}, 4},
        {"a key on every entry", {{0, 5}, {1, 6.1f}, {2, 4.3f}, {3, 7.7f}}, 3, {5, 6.1f, 4.3f, 7.7f}, 4},
    };
    for (const Case& c : cases) {
        player.resizeKeys(0);
        player.resizeKeys(c.lastKey);
        for (auto [index, x] : c.keys)
            key(index, x, -x);
        EXPECT_EQ(player.fillGaps(), c.count) << c.name;
        for (int j = 0; j <= c.lastKey; ++j) {
            EXPECT_FLOAT_EQ(player.keys[j].position[0], c.expectedX[j]) << c.name << " entry " << j;
            EXPECT_FLOAT_EQ(player.keys[j].angles[0], -c.expectedX[j]) << c.name << " entry " << j;
        }
    }
}

TEST_F(MotionPlayerTest, ResizeKeepsTheEntriesThatRemain)
{
    ASSERT_TRUE(player.resizeKeys(99));
    key(0, 1);
    key(1, 2);
    key(50, 3);
    player.currentKey = 70;
    EXPECT_TRUE(player.resizeKeys(1));
    EXPECT_EQ(player.lastKey, 1);
    EXPECT_EQ(player.currentKey, 1);
    EXPECT_EQ(player.keys[1].isSet, 1);
    EXPECT_EQ(player.keys[1].position[0], 2.0f);

    ASSERT_TRUE(player.resizeKeys(5));
    EXPECT_EQ(player.keys[5].isSet, 0);  // grown entries start cleared
    EXPECT_EQ(player.keys[2].position[0], 0.0f);

    EXPECT_FALSE(player.resizeKeys(kMaxMotionKeys + 1));
    EXPECT_EQ(player.lastKey, 5);

    EXPECT_FALSE(player.resizeKeys(0));
    EXPECT_EQ(player.lastKey, 0);
    EXPECT_EQ(player.currentKey, 0);
    EXPECT_EQ(player.keys[0].isSet, 0);
    EXPECT_EQ(player.keys[0].position[0], 0.0f);

    key(3, 1);  // outside the table: ignored
    EXPECT_FALSE(player.advance());
}

TEST_F(MotionPlayerTest, AdvanceAppliesOneEntryPerCallAndStopsOrLoops)
{
    key(0, 7);
    EXPECT_FALSE(player.advance());  // one key, not looping: applied, then the end
    EXPECT_EQ(scene->camera->pose.position[0], 7.0f);

    player.resizeKeys(2);
    key(1, 8);
    key(2, 9);
    player.currentKey = 0;
    EXPECT_TRUE(player.advance());
    EXPECT_TRUE(player.advance());
    EXPECT_FALSE(player.advance());
    EXPECT_EQ(scene->camera->pose.position[0], 9.0f);
    EXPECT_FALSE(player.advance());  // ended: re-applies the last entry
    EXPECT_EQ(player.currentKey, 2);

    player.setLooping(true);
    EXPECT_TRUE(player.advance());  // steps past the end and wraps
    EXPECT_EQ(player.currentKey, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(player.advance());
}

TEST_F(MotionPlayerTest, TargetKeysAimTheObjectAndTheFirstPlainKeyAfterThemClearsTheAim)
{
    player.resizeKeys(2);
    const float target[3] = {1, 2, 3};
    player.setTargetKey(0, scene.get(), scene->camera, target, zero3);
    key(1, 5);
    key(2, 6);
    player.advance();
    EXPECT_TRUE(scene->camera->lookAt);
    EXPECT_EQ(scene->camera->toPose.position[2], 3.0f);
    EXPECT_EQ(lastAppliedTargetMode(), 1);
    player.advance();
    EXPECT_FALSE(scene->camera->lookAt);
    EXPECT_EQ(lastAppliedTargetMode(), 0);
    scene->camera->lookAt = true;  // not cleared again by a later plain key
    player.advance();
    EXPECT_TRUE(scene->camera->lookAt);
}

TEST_F(MotionPlayerTest, DestroyedSceneUnbindsThePlayer)
{
    key(0, 1);
    scene.reset();
    EXPECT_FALSE(player.advance());
    EXPECT_EQ(player.scene, nullptr);
    // A new Scene, possibly at the same address, is not taken for the old one.
    scene = std::make_unique<Scene>();
    EXPECT_FALSE(player.advance());
    EXPECT_EQ(scene->camera->pose.position[0], 0.0f);
}

TEST_F(MotionPlayerTest, AccessorsReadAndMoveThePlayhead)
{
    player.resizeKeys(10);
    key(0, 0);
    key(4, 4, 40);
    key(10, 10);
    player.fillGaps();
    float p[3], a[3];
    ASSERT_TRUE(player.keyPosition(4, p));
    ASSERT_TRUE(player.keyAngles(4, a));
    EXPECT_FLOAT_EQ(p[0], 4.0f);
    EXPECT_FLOAT_EQ(a[0], 40.0f);
    EXPECT_FALSE(player.keyPosition(11, p));
    player.setCurrentKey(3);
    EXPECT_EQ(player.currentKeyIndex(), 3);
    EXPECT_EQ(player.nextSetKey(), 4);
    player.setCurrentKey(11);
    EXPECT_EQ(player.currentKeyIndex(), 0);
    EXPECT_FALSE(player.clearKey(0));
    EXPECT_FALSE(player.clearKey(10));
    EXPECT_TRUE(player.clearKey(4));
    player.keyPosition(5, p);
    EXPECT_FLOAT_EQ(p[0], 10.0f * 4.0f / 9.0f);  // refilled from key 0 to key 10 alone
}

}  // namespace
