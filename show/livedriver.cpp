// The show's own driver: frames paced to the animation speed, keys from SDL's event queue,
// music through the sound device.
#include "show/show.h"

#include "platform/platform.h"


namespace {

void enterLivePhase(void*, ShowPhase, long) {}

void beginLiveFrame(void* context, int animSpeed)
{
    waitForNextFrame(static_cast<FramePacer*>(context), animSpeed);
}

void presentLiveFrame(void*)
{
    SDL_GL_SwapBuffers();
}

// Takes events off the queue until a key-down comes; every other event is dropped.
bool nextLiveKey(void*, int* keySymbol)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            *keySymbol = event.key.keysym.sym;
            return true;
        }
    }
    return false;
}

void endLiveFrame(void*) {}

bool startLiveMusic(void*)
{
    return startMusic();
}

}  // namespace

ShowDriver liveShowDriver(FramePacer* pacer)
{
    return ShowDriver{pacer, enterLivePhase, beginLiveFrame, presentLiveFrame, nextLiveKey, endLiveFrame, startLiveMusic};
}
