// Where the recorder draws: SDL's off-screen video driver when it gives an OpenGL context
// there (no window on the user's screen, no display needed), SDL's ordinary driver otherwise.
#include "show/record.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr char kOffscreenDriver[] = "offscreen";

// Opens and closes a trial mode like the show's own on the chosen driver.
bool offscreenGivesOpenGl()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    const bool opened = SDL_SetVideoMode(kRecordWidth, kRecordHeight, 0, SDL_OPENGL | SDL_DOUBLEBUF) != nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return opened;
}

}  // namespace

void preferOffscreenVideo()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return;
    setenv("SDL_VIDEODRIVER", kOffscreenDriver, 1);
    if (!offscreenGivesOpenGl())
        unsetenv("SDL_VIDEODRIVER");
}
