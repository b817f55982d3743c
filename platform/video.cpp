// The SDL display surface with its OpenGL context: opened once by the show, released at the end;
// the clearing and the read-back of its frames.
#include "platform/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

SDL_Surface* screenSurface = nullptr;

namespace {

bool sdlStarted = false;
bool driverChosenByUser = false;

// The name of SDL's video driver, "none" before one is running.
std::string videoDriverName()
{
    char name[64] = "";
    if (!SDL_VideoDriverName(name, sizeof name))
        return "none";
    return name;
}

// SDL moves on to a driver that draws nowhere when it cannot reach a display; a show nobody can
// see would then run as if all were well. Those drivers count only when the user asked for one
// of them (SDL_VIDEODRIVER, read by SDL itself; the recorder draws off screen on purpose).
bool drawsInAWindow()
{
    const std::string name = videoDriverName();
    return name != "none" && name != "offscreen" && name != "dummy";
}

// The box says only that the screen could not be opened; the reason SDL gives goes to the log.
void logVideoFailure(const SDL_Surface* surface)
{
    const std::string name = videoDriverName();
    if (!surface)
        std::fprintf(stderr, "SDL: %s (video driver %s)\n", SDL_GetError(), name.c_str());
    else
        std::fprintf(stderr, "SDL: no display reached, video driver %s draws nowhere\n", name.c_str());
}

// The software GL driver allocates and frees hundreds of 64 KiB blocks every frame. By default
// the C library gives the freed top of the heap back to the system each time, and every frame
// then pays for faulting those pages in again (a third of the main thread's time in the city).
// Keeping up to this much freed memory in the heap avoids that.
void keepFreedHeapMemory()
{
#if defined(__GLIBC__)
    constexpr int kKeptFreeHeapBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeapBytes);
#endif
}

}  // namespace

SDL_Surface* openVideo(int width, int height, int depth, int fullscreen, int opengl)
{
    if (!sdlStarted) {
        keepFreedHeapMemory();
        driverChosenByUser = std::getenv("SDL_VIDEODRIVER") != nullptr;
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
            fatalError("Init Librairie SDL Impossible");
        sdlStarted = true;
    }
    if (screenSurface) {
        SDL_FreeSurface(screenSurface);
        screenSurface = nullptr;
    }
    Uint32 flags = SDL_DOUBLEBUF;
    if (fullscreen == 1)
        flags |= SDL_FULLSCREEN;
    if (opengl == 1)
        flags |= SDL_OPENGL;
    screenSurface = SDL_SetVideoMode(width, height, depth, flags);
    if (!screenSurface || (!driverChosenByUser && !drawsInAWindow())) {
        logVideoFailure(screenSurface);
        fatalError("Ouverture Ecran Impossible");
    }
    return screenSurface;
}

void closeVideo()
{
    if (screenSurface) {
        SDL_FreeSurface(screenSurface);
        screenSurface = nullptr;
    }
}

void clearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void readBackBuffer(int width, int height, uint8_t* bottomUp, uint8_t* rgb)
{
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb + y * rowBytes, bottomUp + (height - 1 - y) * rowBytes, rowBytes);
}
