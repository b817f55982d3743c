// The show's run time in the browser: the wait between frames hands control to the browser, which
// only then puts the frame on screen, plays sound and takes keys; the end stops the program even
// while the sound's timers would keep it alive, and tells the page.
#include "platform/platform.h"

#include <emscripten.h>

#include <cstdio>

// Never a busy wait: the browser runs its own work while the show sleeps, even when the time
// has already come.
void waitUntil(std::chrono::steady_clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    emscripten_sleep(left.count() > 0 ? static_cast<unsigned>(left.count()) : 0);
}

// A plain exit ends nothing once the show has slept (the page's call of main has returned by
// then) or while sound plays: the forced exit runs the exit handlers and reports the status.
void endProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    emscripten_force_exit(status);
    __builtin_unreachable();
}
