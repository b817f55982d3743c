// Log lines and the fatal message boxes of the platform layer.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

FatalReporter fatalReporter = nullptr;

}  // namespace

void setFatalReporter(FatalReporter reporter)
{
    fatalReporter = reporter;
}

void reportFatal(const char* message)
{
    if (fatalReporter)
        fatalReporter(message);
}

void warning(const char* message)
{
    std::printf("[Vireo-Lunt2 Warning]:: Attention, <%s>\n", message);
    std::fflush(stdout);
}

// The message goes to the title and the fixed text to the body: the reverse of Scene::fatal.
void fatalError(const char* message)
{
    reportFatal(message);
    showErrorBox(message, "[OveltTools Error]");
    SDL_FreeSurface(screenSurface);
    endProcess(-1);
}
