// SDL as the show calls it: SDL 1.2's interface. Where the system's SDL is 1.2 (Linux, with
// Debian's sdl12-compat) that is SDL itself; where it is SDL2 (Windows) the calls that SDL2
// dropped come from our layer (sdl_sdl2.h); in the browser, emscripten's SDL 1.2 with our image
// surfaces and frame hand-over (sdl_web.h). The platform's build says which (ZELVA_SDL2,
// ZELVA_WEB), as it picks the files of the same names.
#pragma once

#include <SDL.h>

#if defined(ZELVA_SDL2)
#include "platform/sdl_sdl2.h"
#endif
#if defined(ZELVA_WEB)
#include "platform/sdl_web.h"
#endif
