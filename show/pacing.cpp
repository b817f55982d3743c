// Frame pacing: keeps the show from starting frames faster than its animation speed.
#include "show/show.h"

#include "platform/platform.h"

namespace {

constexpr int kDefaultSpeed = 60;

}  // namespace

// Waits until 1/animSpeed seconds have passed since the previous frame started; the first
// frame starts at once.
void waitForNextFrame(FramePacer* pacer, int animSpeed)
{
    using Clock = std::chrono::steady_clock;
    const int speed = animSpeed > 0 ? animSpeed : kDefaultSpeed;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / speed));
    waitUntil(pacer->running ? pacer->lastStart + period : Clock::now());
    pacer->lastStart = Clock::now();
    pacer->running = true;
}
