// The show's run time on desktop systems: the wait between frames, the end of the process.
#include "platform/platform.h"

#include <cstdlib>
#include <thread>

void waitUntil(std::chrono::steady_clock::time_point when)
{
    std::this_thread::sleep_until(when);
}

void endProcess(int status)
{
    std::exit(status);
}
