// Shared by the engine and animation tests: a 640x480 GL window, captured log output,
// scratch files and pixel read-back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/crlf.h"

// Opens the 640x480 OpenGL window once per process (under Xvfb in the test run).
void openTestWindow();

// A fresh scratch directory for this process; files are written below it.
const std::string& scratchDir();
std::string scratchPath(const std::string& name);
void writeTextFile(const std::string& path, const std::string& text);
std::string readTextFile(const std::string& path);

// Saves an RGB image of w x h pixels (first row at the top) as a BMP that SDL_image reads.
void writeRgbBmp(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb);
// The same as a PNG file.
void writeRgbPng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb);

// Creates the folders of path below the current directory (mkdir -p).
void makeFolders(const std::string& path);

// A fresh folder below the scratch directory, the working directory while this lives (for
// paths that are looked up from the working directory).
struct WorkingFolder {
    explicit WorkingFolder(const std::string& name);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    std::string path;
    std::string previous;
};

// Standard output written between the two calls, as text.
void startCapture();
std::string stopCapture();

struct Rgb {
    int r, g, b;
};
// The colour at (x, y) of the back buffer, y counted from the top edge.
Rgb pixelAt(int x, int y);
// The whole back buffer as RGB rows, top row first.
std::vector<std::uint8_t> readFrame();
// Saves the back buffer as a PNG file for a look at it.
void saveFramePng(const std::string& path);
