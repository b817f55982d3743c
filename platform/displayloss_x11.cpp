// The X display going away under a program: the program says so and the process ends at once.
// Xlib's own handler for a broken connection calls exit(), and the exit handlers then call into
// the dead connection: SDL's shut-down (the show's atexit) waits there for its window's unmap, in
// a loop that never sleeps and never ends.
#include "platform/platform.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

LostDisplayReport lostDisplayReport = nullptr;
int lostDisplayStatus = 1;

// Xlib calls it once the connection is broken, on whichever thread met the break; it must not
// return.
int endOnBrokenConnection(Display* display)
{
    const char* name = display ? DisplayString(display) : "";
    if (lostDisplayReport)
        lostDisplayReport(name ? name : "");
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(lostDisplayStatus);
}

}  // namespace

void endOnLostDisplay(LostDisplayReport report, int status)
{
    lostDisplayReport = report;
    lostDisplayStatus = status;
    XSetIOErrorHandler(endOnBrokenConnection);
}
