// SDL 1.2's video calls over SDL2: one window with its OpenGL context and a display surface
// that stands for it. Built only where the system's SDL is SDL2 (see sdl.h).
#include "platform/sdl.h"
#include "platform/testhooks.h"

#include <cstring>
#include <string>

void (*frameSwapHook)(long frameNumber) = nullptr;

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
SDL_Surface* displaySurface = nullptr;
std::string caption;
long framesSwapped = 0;

// SDL 1.2 sends one key-down per press unless asked for repeats, which the show never does;
// SDL2 repeats a held key, and a held F-key would restart its module again and again.
int dropKeyRepeats(void*, SDL_Event* event)
{
    return !(event->type == SDL_KEYDOWN && event->key.repeat);
}

void closeWindow()
{
    if (displaySurface) {
        displaySurface->refcount = 1;
        SDL_FreeSurface(displaySurface);
        displaySurface = nullptr;
    }
    if (context) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

// A surface of the window's size and a 32-bit format without pixels of its own: the show only
// asks whether it exists and how large it is. The extra reference makes the show's
// SDL_FreeSurface of it do nothing, as 1.2 does for the display surface.
SDL_Surface* makeDisplaySurface(int width, int height)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(nullptr, width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_XRGB8888);
    if (surface)
        surface->refcount = 2;
    return surface;
}

}  // namespace

SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags)
{
    (void)bitsPerPixel;
    closeWindow();
    Uint32 windowFlags = SDL_WINDOW_SHOWN;
    if (flags & SDL_OPENGL)
        windowFlags |= SDL_WINDOW_OPENGL;
    if (flags & SDL_FULLSCREEN)
        windowFlags |= SDL_WINDOW_FULLSCREEN;
    // SDL2 asks for a 16-bit depth buffer by default and wine's GL then gives one; the show on
    // Linux draws with 24 bits (SDL 1.2's default format there), and distant walls of the city
    // would fight in depth otherwise.
    if (flags & SDL_OPENGL)
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              windowFlags);
    if (!window)
        return nullptr;
    if (flags & SDL_OPENGL) {
        context = SDL_GL_CreateContext(window);
        if (!context) {
            closeWindow();
            return nullptr;
        }
    }
    displaySurface = makeDisplaySurface(width, height);
    if (!displaySurface) {
        closeWindow();
        return nullptr;
    }
    SDL_SetEventFilter(dropKeyRepeats, nullptr);
    return displaySurface;
}

SDL_Surface* SDL_GetVideoSurface(void)
{
    return displaySurface;
}

void SDL_GL_SwapBuffers(void)
{
    if (!window)
        return;
    ++framesSwapped;
    if (frameSwapHook)
        frameSwapHook(framesSwapped);
    SDL_GL_SwapWindow(window);
}

void SDL_WM_SetCaption(const char* title, const char*)
{
    caption = title ? title : "";
    if (window)
        SDL_SetWindowTitle(window, caption.c_str());
}

char* SDL_VideoDriverName(char* name, int length)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !name || length <= 0)
        return nullptr;
    std::strncpy(name, driver, static_cast<size_t>(length) - 1);
    name[length - 1] = '\0';
    return name;
}

#undef SDL_ConvertSurface
SDL_Surface* convertSurfaceByMasks(SDL_Surface* surface, const SDL_PixelFormat* format, Uint32 flags)
{
    if (format->format != SDL_PIXELFORMAT_UNKNOWN)
        return SDL_ConvertSurface(surface, format, flags);
    // A 24-bit layout with an alpha mask beyond its bytes (the font's) has no alpha to keep.
    const Uint32 alphaMask = format->BitsPerPixel > 24 ? format->Amask : 0;
    const Uint32 code = SDL_MasksToPixelFormatEnum(format->BitsPerPixel, format->Rmask, format->Gmask,
                                                   format->Bmask, alphaMask);
    return SDL_ConvertSurfaceFormat(surface, code, flags);
}
