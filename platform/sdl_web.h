// The browser's SDL: emscripten's SDL 1.2 keeps its surfaces in canvases, so the show's image
// surfaces come from surfaces_web.cpp instead, and each shown frame passes through frames_web.cpp.
// Included through sdl.h.
#pragma once

#include <SDL.h>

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
