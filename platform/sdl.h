// SDL as the show calls it: SDL 1.2's interface. Where the system's SDL is 1.2 (Linux, with
// Debian's sdl12-compat) that is SDL itself; where it is SDL2 (Windows) the calls that SDL2
// dropped come from our layer in sdl2layer.cpp, with SDL 1.2's meaning. In the browser,
// emscripten's SDL 1.2 keeps its surfaces in canvases: the show's image surfaces come from our
// layer in surfaces_web.cpp instead, and each shown frame passes through frames_web.cpp.
#pragma once

#include <SDL.h>

#if SDL_MAJOR_VERSION >= 2

// SDL 1.2's video mode flags; SDL_SWSURFACE (0) is still in SDL2.
#define SDL_HWSURFACE 0x00000001u
#define SDL_OPENGL 0x00000002u
#define SDL_DOUBLEBUF 0x40000000u
#define SDL_FULLSCREEN 0x80000000u

// Opens the one window (OpenGL when flags has SDL_OPENGL) and returns its display surface; a
// second call replaces the window. Null with SDL's error set when it cannot be opened.
SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags);

// The display surface of the open window, null before one. Freeing it does nothing, as in 1.2.
SDL_Surface* SDL_GetVideoSurface(void);

void SDL_GL_SwapBuffers(void);

// Sets the window's title (now, or when the window opens); the icon name is not used.
void SDL_WM_SetCaption(const char* title, const char* icon);

// Writes the running video driver's name into name; null when no driver runs.
char* SDL_VideoDriverName(char* name, int length);

// SDL 1.2 describes a pixel format by its masks alone; SDL2 converts by the format's code,
// which a format filled in by hand lacks. This fills it in from the masks.
SDL_Surface* convertSurfaceByMasks(SDL_Surface* surface, const SDL_PixelFormat* format, Uint32 flags);
#define SDL_ConvertSurface convertSurfaceByMasks

// Called with the frame's number (the first is 1) before each swap, while the back buffer
// holds the finished frame; a test probe sets it. Null by default.
extern void (*frameSwapHook)(long frameNumber);

#endif

#if defined(__EMSCRIPTEN__)

// Surfaces in plain memory, converted by their masks as SDL 1.2 converts them. The display
// surface stays emscripten's: freeing it goes to SDL. (C linkage: SDL's headers declare the
// names they stand for so.)
extern "C" {
SDL_Surface* webCreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                                 Uint32 bmask, Uint32 amask);
SDL_Surface* webConvertSurface(SDL_Surface* surface, const SDL_PixelFormat* format, Uint32 flags);
void webFreeSurface(SDL_Surface* surface);
// An image file (PNG, BMP, TGA, JPEG, GIF, PNM, PSD) as a 24-bit RGB or 32-bit RGBA surface.
SDL_Surface* webLoadImage(const char* path);
}
#define SDL_CreateRGBSurface webCreateRGBSurface
#define SDL_ConvertSurface webConvertSurface
#define SDL_FreeSurface webFreeSurface
#define IMG_Load webLoadImage

// Shows the drawn frame: tells the page (frame n, the first is 1) while the canvas still holds it.
void webSwapBuffers(void);
#define SDL_GL_SwapBuffers webSwapBuffers

#endif
