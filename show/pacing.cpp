// Frame pacing: keeps the show from starting frames faster than its animation speed; the length
// of a frame, which the phase's clock moves on by.
#include "show/show.h"

#include "platform/platform.h"

namespace {

constexpr int kDefaultSpeed = 60;

}  // namespace

double framePeriod(int animSpeed)
{
    return 1.0 / (animSpeed > 0 ? animSpeed : kDefaultSpeed);
}

// Waits until one frame has passed since the previous frame started; the first frame starts at
// once.
void waitForNextFrame(FramePacer* pacer, int animSpeed)
{
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(framePeriod(animSpeed)));
    waitUntil(pacer->running ? pacer->lastStart + period : Clock::now());
    pacer->lastStart = Clock::now();
    pacer->running = true;
}
