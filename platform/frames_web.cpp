// The browser build's frames: the page hears of each drawn frame before the browser shows it
// (its frame counter; tests read the canvas there).
#include "platform/platform.h"

#include <emscripten.h>

#undef SDL_GL_SwapBuffers

namespace {

long framesShown = 0;

}  // namespace

void webSwapBuffers(void)
{
    ++framesShown;
    EM_ASM({
        if (Module['zelvaFrameDrawn'])
            Module['zelvaFrameDrawn']($0);
    }, framesShown);
    SDL_GL_SwapBuffers();
}
