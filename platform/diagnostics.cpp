// Log lines and the fatal message boxes of the platform layer.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

FatalReporter fatalReporter = nullptr;
LogSink logSink = nullptr;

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

void setLogSink(LogSink sink)
{
    logSink = sink;
}

void writeLogLine(const std::string& line)
{
    if (logSink) {
        logSink(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void warning(const char* message)
{
    writeLogLine(std::string("[Vireo-Lunt2 Warning]:: Attention, <") + message + ">");
}

// The message goes to the title and the fixed text to the body: the reverse of Scene::fatal.
void fatalError(const char* message)
{
    reportFatal(message);
    showErrorBox(message, "[OveltTools Error]");
    SDL_FreeSurface(screenSurface);
    endProcess(-1);
}
