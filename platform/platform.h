// Platform services: the video window with its GL context, diagnostics and message boxes,
// token readers for the text-file parsers, and (in music.h) the music player.
#pragma once

#include "platform/music.h"

// Writes "[Vireo-Lunt2 Warning]:: Attention, <message>" and a newline to standard output.
void warning(const char* message);

// Shows the error box (title: message, body: "[OveltTools Error]"), releases the display
// surface and ends the process with exit status -1.
[[noreturn]] void fatalError(const char* message);
