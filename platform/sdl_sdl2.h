// SDL 1.2's calls that SDL2 dropped, with SDL 1.2's meaning, given by sdllayer_sdl2.cpp where the
// system's SDL is SDL2 (Windows). Included through sdl.h.
#pragma once

#include <SDL.h>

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
