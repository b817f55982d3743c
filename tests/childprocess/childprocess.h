// Programs started by tests: standard input from /dev/null, standard output and error in files,
// waited for with a time limit and killed after it, so that a hung program fails its test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace childprocess {

struct Launch {
    std::vector<std::string> argv;  // argv[0]: the program's path
    std::vector<std::string> env;   // the whole environment (see testEnvironment)
    std::string folder;             // working directory; empty: the test's own
    std::string stdoutPath;         // empty: /dev/null
    std::string stderrPath;         // empty: where standard output goes
};

// How a child ended.
struct End {
    bool ended = false;   // false: it still ran when the limit passed, and was killed
    bool exited = false;  // ended by exit(status); otherwise by the signal in status
    int status = -1;
};

// The NAME of a "NAME=value" entry.
std::string variableName(const std::string& entry);

// "NAME=value" entries: entry replaces the entry of its name in env, or is added.
void setVariable(std::vector<std::string>& env, const std::string& entry);

// The test's own environment with entries set over it.
std::vector<std::string> testEnvironment(const std::vector<std::string>& entries = {});

// The child's pid, or -1 when it could not be started.
pid_t start(const Launch& launch);

// True, with *end filled, once pid has ended; never waits.
bool poll(pid_t pid, End* end);

// Waits for pid up to limit; after it, kills pid and reaps it.
End waitFor(pid_t pid, std::chrono::milliseconds limit);

// Kills pid (SIGKILL) and reaps it; nothing for pid <= 0.
void kill(pid_t pid);

}  // namespace childprocess
