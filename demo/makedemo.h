// The demo-content generator: every file of a show directory, built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace demo {

// One file of the show directory, its path relative to the directory.
struct OutputFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

using ShowFiles = std::vector<OutputFile>;

void addTextFile(ShowFiles& files, const std::string& path, const std::string& text);
void addBmpFile(ShowFiles& files, const std::string& path, const Image& image);

Image fontImage();
std::string textPagesText();
std::string configText();

void addCityFiles(ShowFiles& files);
void addTelephoneFiles(ShowFiles& files);
void addSongFiles(ShowFiles& files);

// Every file of the show, in a fixed order.
ShowFiles showFiles();

// Writes the files under `directory`, creating folders as needed; false on the first failure.
bool writeShowFiles(const std::string& directory, const ShowFiles& files);

}  // namespace demo
