// What the platform layer asks of the operating system; system_posix.cpp and
// system_windows.cpp answer it (with messagebox.cpp, X11's error box, on the former).
#pragma once

#include <string>

// The process's current directory, empty when it cannot be read.
std::string currentDirectory();
