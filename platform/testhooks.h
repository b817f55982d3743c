// Hooks that test builds set and the shipped programs leave alone: included by the tests' probes
// and by the platform files that call the hooks, never by the show's own code.
#pragma once

// Called with the frame's number (the first is 1) before each swap, while the back buffer holds the
// finished frame; the Windows frame probe sets it (where the system's SDL is SDL2). Null by default.
extern void (*frameSwapHook)(long frameNumber);
