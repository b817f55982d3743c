// What the platform tests of zelvanore-pack share: a maker's disk changed where the text phase
// shows it, and the Linux show's frame of it, which the packed disk must draw too.
#pragma once

#include "tests/e2e/showharness.h"

#include <string>

namespace changeddisk {

// The text-phase frame compared (the telephone at rest under the first page).
long comparedFrame();

// The demo with the telephone's front showing the street's texture, and the telephone itself one
// folder up, beside the show folder, loaded by a scene file that names it "../LWO/telephone2.lwo".
std::string makeChangedDisk();

// The log line of the show that loads the telephone from beside the show folder.
constexpr char kBesideLoaded[] = "Load ../LWO/telephone2.lwo  LightWave 6.xx Format";

// Captures the Linux show's comparedFrame of showDir into out; false when it could not.
bool captureLinuxFrame(const ShowFolder& out, const std::string& showDir);

// Runs zelvanore-pack with arguments; its exit status, its output in *output.
int runPack(const std::string& arguments, std::string* output);

// Unzips zip into folder; false when unzip fails.
bool unzipInto(const std::string& zip, const std::string& folder);

}  // namespace changeddisk
