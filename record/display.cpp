// Where the recorder draws: SDL's off-screen video driver when it gives an OpenGL context
// there (no window on the user's screen, no display needed), SDL's ordinary driver otherwise.
#include "record/record.h"

#include "platform/sdl.h"

#include <cstdlib>

namespace {

constexpr char kOffscreenDriver[] = "offscreen";

// Sets a mode like the show's own on the chosen driver. On success SDL stays started with it,
// so the show's own mode reuses the driver instead of loading its libraries a second time.
bool offscreenGivesOpenGl()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return false;
    if (SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_OPENGL | SDL_DOUBLEBUF))
        return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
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
