// A maker's show folder for the pack tests: the demo that makedemo writes, in a folder of its own
// that each test may break, and the edits that break it.
#pragma once

#include <string>
#include <vector>

namespace makerfolder {

// Writes the demo into a new folder under /tmp; its path.
std::string makeDemoFolder();
void removeFolder(const std::string& folder);

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// Replaces the first occurrence of from in the file; false when it is not there.
bool replaceInFile(const std::string& path, const std::string& from, const std::string& to);

struct CommandResult {
    int status = -1;
    std::string output;  // what the command wrote on standard output, bytes as they came
};

// Runs a shell command to its end.
CommandResult runCommand(const std::string& command);

}  // namespace makerfolder
