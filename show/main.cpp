// Entry routine of the show.
#include "show/show.h"

#include "platform/platform.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    startLogFiles();
    // SDL's start-up layer shuts SDL down at process exit on the platforms that have one;
    // here the entry routine takes its place, also for the exits of the fatal boxes.
    std::atexit(SDL_Quit);
    return runShow();
}
