// The SDL display surface with its OpenGL context: opened once by the show, released at the end.
#include "platform/platform.h"

SDL_Surface* screenSurface = nullptr;

namespace {

bool sdlStarted = false;

}  // namespace

SDL_Surface* openVideo(int width, int height, int depth, int fullscreen, int opengl)
{
    if (!sdlStarted) {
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
    if (!screenSurface)
        fatalError("Ouverture Ecran Impossible");
    return screenSurface;
}

void closeVideo()
{
    if (screenSurface) {
        SDL_FreeSurface(screenSurface);
        screenSurface = nullptr;
    }
}
