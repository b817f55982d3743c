// The show's run time on desktop systems: the wait between frames, the end of the process.
#include "platform/platform.h"
#include "platform/system.h"

#include <cstdlib>
#include <thread>

void waitUntil(std::chrono::steady_clock::time_point when)
{
    std::this_thread::sleep_until(when);
}

// The logs are ended here, before the exit's own work (SDL's shut-down at exit among it), so that
// no way out leaves an empty log behind; atexit still ends them for an exit from elsewhere.
void endProcess(int status)
{
    finishLogFiles();
    std::exit(status);
}
