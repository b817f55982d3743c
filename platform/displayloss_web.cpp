// A display that goes away under a program: nothing to watch in the browser, where the page ends
// the show.
#include "platform/platform.h"

void endOnLostDisplay(LostDisplayReport, int) {}
