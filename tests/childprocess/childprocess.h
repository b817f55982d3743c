// Programs started by tests: standard input from /dev/null, standard output and error in files,
// SIGINT and SIGTERM at their default, waited for with a time limit and killed after it, so that
// a hung program fails its test. Also functions run in a forked child (for calls that end the
// process or wait for the user), and the output of shell commands.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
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

// The end as one number: the exit status, 128 + the signal, or -1 when it did not end in time.
int exitCode(const End& end);

// True while pid has not ended; it is not reaped.
bool running(pid_t pid);

// Looks every 100 ms until done() holds, pid ends or limit passes; pid is left running. Whether
// done() held while pid ran.
bool waitUntil(pid_t pid, const std::function<bool()>& done, std::chrono::milliseconds limit);

// waitUntil, then kills pid when it still runs. Whether done() held.
bool runUntil(pid_t pid, const std::function<bool()>& done, std::chrono::milliseconds limit);

// The processes running program (a path to it), whoever started them.
std::vector<pid_t> processesOf(const std::string& program);

// A function run in a forked child, its standard output going to a pipe.
struct FunctionRun {
    pid_t pid = -1;
    int outputFd = -1;
};

// Starts body in a child that ends with status 0 when body returns.
FunctionRun startFunction(const std::function<void()>& body);

// Waits up to limit for the child (killing it after); output receives what it wrote. Its exitCode.
int finishFunction(FunctionRun& run, std::string* output, std::chrono::milliseconds limit);

// Everything a shell command writes on standard output.
std::string commandOutput(const std::string& command);

// Its first line, without the line end.
std::string commandFirstLine(const std::string& command);

}  // namespace childprocess
