// Log lines and the fatal message boxes of the platform layer.
#include "platform/platform.h"

#include <cstdio>

void warning(const char* message)
{
    std::printf("[Vireo-Lunt2 Warning]:: Attention, <%s>\n", message);
    std::fflush(stdout);
}
