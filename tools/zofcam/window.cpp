// The GL window the engine needs to load a scene file or render a preview: the show's own
// 640x480 double-buffered OpenGL mode, opened once.
#include "tools/zofcam/zofcam.h"

#include <SDL.h>

namespace zofcam {

namespace {

bool windowOpen = false;

}  // namespace

bool openToolWindow(std::string& error)
{
    if (windowOpen)
        return true;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        error = std::string("cannot open a window for the show's renderer: ") + SDL_GetError() +
                " (without a display, run zofcam under xvfb-run)";
        return false;
    }
    SDL_WM_SetCaption("zofcam", "zofcam");
    if (!SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF | SDL_OPENGL)) {
        error = std::string("cannot open a window for the show's renderer: ") + SDL_GetError() +
                " (without a display, run zofcam under xvfb-run)";
        SDL_Quit();
        return false;
    }
    windowOpen = true;
    return true;
}

void closeToolWindow()
{
    if (windowOpen)
        SDL_Quit();
    windowOpen = false;
}

}  // namespace zofcam
