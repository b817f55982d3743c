// The command-line conventions every program of the package shares: --help prints the usage
// on standard output and --version the program's name and version, both with status 0 and
// nothing else done; a wrong command line prints the problem and the usage on standard error
// and ends with status 2.
#pragma once

#include <optional>
#include <string>

namespace commandline {

constexpr int kUsageStatus = 2;

enum class Request { Run, Help, Version };

// Help for --help or -h, Version for --version, anywhere among the arguments (the first one
// found wins); Run when there is neither.
Request request(int argc, char** argv);

// Prints the usage (Help) or "PROGRAM VERSION" (Version) on standard output; the exit status.
int answer(Request request, const char* program, const char* usage);

// "PROGRAM: problem" (when there is one) and the usage on standard error; the exit status.
int usageError(const char* program, const std::string& problem, const char* usage);

// For a program that takes one operand and no option: nothing when argv[1] is that operand;
// otherwise the answer to --help or --version, or the usage error, is printed and its exit
// status returned.
std::optional<int> oneOperandOrExit(int argc, char** argv, const char* program, const char* usage);

// The package's version, the same for every program.
const char* version();

}  // namespace commandline
