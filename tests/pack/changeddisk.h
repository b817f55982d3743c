// What the platform tests of zelvanore-pack share: a maker's disk changed where the text phase
// shows it, and the Linux show's frame of it, which the packed disk must draw too.
#pragma once

#include "tests/e2e/showharness.h"

#include <string>

namespace changeddisk {

// The text-phase frame compared (the telephone at rest under the first page).
long comparedFrame();

// The demo with the telephone's front showing the street's texture.
std::string makeChangedDisk();

// Captures the Linux show's comparedFrame of showDir into out; false when it could not.
bool captureLinuxFrame(const ShowFolder& out, const std::string& showDir);

// Runs zelvanore-pack with arguments; its exit status, its output in *output.
int runPack(const std::string& arguments, std::string* output);

// Unzips zip into folder; false when unzip fails.
bool unzipInto(const std::string& zip, const std::string& folder);

}  // namespace changeddisk
