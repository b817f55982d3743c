// The GL window the engine needs to load a scene file or render a preview: the show's own
// 640x480 double-buffered OpenGL mode, opened once and left to close with the process
// (SDL_Quit would unload the GL driver while blocks it keeps for the process remain, which
// a leak checker then reports without names).
#include "tools/zofcam/zofcam.h"

#include "platform/platform.h"

#include <cstdio>

namespace zofcam {

namespace {

// A GL window the process already has (a test's) is used as it is: setting the mode again
// would replace its GL context under the objects made in it.
bool hasGLWindow()
{
    const SDL_Surface* screen = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoSurface() : nullptr;
    return screen && (screen->flags & SDL_OPENGL);
}

std::string windowError()
{
    return std::string("cannot open a window for the show's renderer: ") + SDL_GetError() +
           " (without a display, run zofcam under xvfb-run)";
}

// The display went away under the window: nothing more can be drawn. What is not yet written
// stays unwritten (each file is written whole or not at all).
void sayLostDisplay(const char* displayName)
{
    std::fprintf(stderr, "zofcam: the X display %s went away\n", displayName);
}

}  // namespace

bool openToolWindow(std::string& error)
{
    if (hasGLWindow())
        return true;
    endOnLostDisplay(sayLostDisplay, 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        error = windowError();
        return false;
    }
    SDL_WM_SetCaption("zofcam", "zofcam");
    if (!SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF | SDL_OPENGL)) {
        error = windowError();
        SDL_Quit();
        return false;
    }
    return true;
}

}  // namespace zofcam
