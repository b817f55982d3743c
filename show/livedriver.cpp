// The show's own driver: frames paced to the animation speed, keys and quit requests from SDL's
// event queue, music through the sound device.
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

// Takes events off the queue until a key-down or a quit comes; every other event is dropped. SDL
// turns the window's close and the signals SIGINT and SIGTERM into its quit event.
bool nextLiveEvent(void*, ShowEvent* showEvent)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            *showEvent = ShowEvent{ShowEvent::Key, event.key.keysym.sym};
            return true;
        }
        if (event.type == SDL_QUIT) {
            *showEvent = ShowEvent{ShowEvent::Quit, 0};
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
    return ShowDriver{pacer, enterLivePhase, beginLiveFrame, presentLiveFrame, nextLiveEvent, endLiveFrame, startLiveMusic};
}
