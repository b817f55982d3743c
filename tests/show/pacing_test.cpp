// Frame pacing: frames start no sooner than the animation speed allows.
#include "show/show.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Milliseconds that frames + 1 frame starts take at the given speed.
double pacedMilliseconds(int frames, int animSpeed)
{
    FramePacer pacer{};
    const auto start = Clock::now();
    for (int i = 0; i <= frames; ++i)
        waitForNextFrame(&pacer, animSpeed);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(FramePacing, SpacesFrameStartsByTheAnimationSpeed)
{
    struct Case {
        int animSpeed;
        double periodMs;
    };
    const Case cases[] = {{100, 10.0}, {60, 1000.0 / 60}, {0, 1000.0 / 60}, {-5, 1000.0 / 60}, {25, 40.0}};
    for (const Case& c : cases) {
        const double elapsed = pacedMilliseconds(6, c.animSpeed);
        EXPECT_GE(elapsed, 6 * c.periodMs - 0.5) << c.animSpeed;
        EXPECT_LT(elapsed, 6 * c.periodMs + 150) << c.animSpeed;
    }
}

TEST(FramePacing, FirstFrameAndLateFramesDoNotWait)
{
    FramePacer pacer{};
    auto start = Clock::now();
    waitForNextFrame(&pacer, 1);
    EXPECT_LT(Clock::now() - start, milliseconds(50));
    // A frame that took longer than the period starts the next one at once.
    std::this_thread::sleep_for(milliseconds(30));
    start = Clock::now();
    waitForNextFrame(&pacer, 100);
    EXPECT_LT(Clock::now() - start, milliseconds(5));
}

}  // namespace
