// A display that goes away under a program: nothing to watch on Windows, where the desktop
// lives as long as the program's windows.
#include "platform/platform.h"

void endOnLostDisplay(LostDisplayReport, int) {}
