// A library preloaded into the show by the end-to-end tests. It takes the place of
// SDL_GL_SwapBuffers to count frames: for each it records the frame number, how far the
// show's standard output had got and a time stamp, and saves the frames asked for as PPM
// images before passing the call on to SDL.
//   ZELVA_PROBE_LOG      file that receives "frame logOffset nanoseconds" lines
//   ZELVA_PROBE_CAPTURE  comma-separated frame numbers to save (the first frame is 1)
//   ZELVA_PROBE_DIR      folder of the saved frames, frame-N.ppm, and of probe-info.txt: at the
//                        first frame, the SDL video driver and the X window the show draws in
// It also keeps the GL driver (and Mesa's EGL) loaded until the process ends, so that LeakSanitizer can name
// the driver's own blocks at exit (an unloaded driver shows as "<unknown module>" and no
// suppression can match it).
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <link.h>

#include "tests/e2e/framecapture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

long frameNumber = 0;

void recordFrame(long frame)
{
    const char* path = std::getenv("ZELVA_PROBE_LOG");
    if (!path)
        return;
    FILE* file = std::fopen(path, "a");
    if (!file)
        return;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(file, "%ld %ld %lld\n", frame, std::ftell(stdout), now);
    std::fclose(file);
}

// The DRI driver, and Mesa's EGL with its dispatch table for the recorder's off-screen path.
// Which video driver SDL chose and, under X, the show's window: the harness presses keys in
// that window instead of searching every window of the display for it.
void recordVideoInfo()
{
    const char* dir = std::getenv("ZELVA_PROBE_DIR");
    if (!dir)
        return;
    char driver[64] = "none";
    if (!SDL_VideoDriverName(driver, sizeof driver))
        std::snprintf(driver, sizeof driver, "none");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    unsigned long window = 0;
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11)
        window = static_cast<unsigned long>(info.info.x11.window);
    const std::string path = std::string(dir) + "/probe-info.txt";
    // Written aside and renamed, so that a reader never sees half of it.
    const std::string part = path + ".part";
    FILE* file = std::fopen(part.c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "driver %s\nwindow %lu\n", driver, window);
    std::fclose(file);
    std::rename(part.c_str(), path.c_str());
}

int pinDriver(struct dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "/dri/") || std::strstr(name, "/libEGL_mesa.so") || std::strstr(name, "/libglapi.so")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

extern "C" void SDL_GL_SwapBuffers(void)
{
    using SwapFunction = void (*)(void);
    static SwapFunction realSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    if (++frameNumber == 1) {
        dl_iterate_phdr(pinDriver, nullptr);
        recordVideoInfo();
    }
    recordFrame(frameNumber);
    if (framecapture::captureWanted(frameNumber))
        framecapture::saveFrame(frameNumber);
    if (realSwap)
        realSwap();
}
