// The seven modules of the disk: their plans (tempo, key, title) and their XM bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct SongSummary {
    std::string file;      // relative to the show directory, e.g. "Musics/main.xm"
    std::string title;
    int bpm = 125;
    std::string key;       // e.g. "A minor"
};

// The seven modules in file order: main, mod1 .. mod6.
std::vector<SongSummary> songSummaries();

// The XM file of one module, by its index in songSummaries().
std::vector<uint8_t> songBytes(int index);

}  // namespace demo
