// Frame pacing: keeps the show from starting frames faster than its animation speed.
#include "show/show.h"

#include <thread>

namespace {

constexpr int kDefaultSpeed = 60;

}  // namespace

// Waits until 1/animSpeed seconds have passed since the previous frame started; the first
// frame starts at once.
void waitForNextFrame(FramePacer* pacer, int animSpeed)
{
    using Clock = std::chrono::steady_clock;
    const int speed = animSpeed > 0 ? animSpeed : kDefaultSpeed;
    if (pacer->running) {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / speed));
        std::this_thread::sleep_until(pacer->lastStart + period);
    }
    pacer->lastStart = Clock::now();
    pacer->running = true;
}
