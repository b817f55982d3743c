// Helpers shared by the music tests: small modules written with the XM writer, a reference
// decoder and PCM measurements.
#pragma once

#include "tools/xmwriter/xmwriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A song of one pattern of rows rows: instrument 1 (a looped 32-value wave) plays note on
// channel 0 at row 0 and holds it to the end.
XmSong toneSong(XmWave wave, const char* note, int rows);

// A temporary folder for this test process, created on first use, ending with '/'.
const std::string& scratchDir();

// Writes song as scratchDir() + name and returns that path (empty if it could not be written).
std::string writeSong(const XmSong& song, const std::string& name);

// Writes bytes as scratchDir() + name and returns that path.
std::string writeBytes(const std::vector<uint8_t>& bytes, const std::string& name);

// The first frameCount stereo frames of the module file at path, decoded directly by
// libopenmpt at 44,100 Hz without dither, looping, in blocks of blockFrames. Empty on failure.
std::vector<int16_t> referencePcm(const std::string& path, int frameCount, int blockFrames = 1024);

// Reads a raw PCM file (signed 16-bit stereo) written by SDL's disk driver.
std::vector<int16_t> readPcm(const std::string& path);

// Root mean square of values [begin, end) of pcm (interleaved, counted in values).
double rms(const std::vector<int16_t>& pcm, size_t begin, size_t end);

// Index (in values) of the first occurrence of needle in haystack at or after from; -1 if none.
long findPcm(const std::vector<int16_t>& haystack, const std::vector<int16_t>& needle, size_t from = 0);

// Number of non-overlapping occurrences of needle in haystack.
int countPcm(const std::vector<int16_t>& haystack, const std::vector<int16_t>& needle);
