// What the platform layer asks of the operating system; system_posix.cpp and
// system_windows.cpp answer it (with messagebox_x11.cpp, X11's error box, on the former).
#pragma once

#include <string>

// The process's current directory, empty when it cannot be read.
std::string currentDirectory();

// Ends the log files of startLogFiles, if any: each is closed, and removed when it received nothing;
// the stream then writes to the null device. Called as the process ends, whichever way; safe twice.
void finishLogFiles();
