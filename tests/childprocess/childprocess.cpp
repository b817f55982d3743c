// Programs started by tests, through posix_spawn.
#include "tests/childprocess/childprocess.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

// Starts programs with posix_spawn and functions with fork, then follows them by pid until they
// end. start and startFunction give the pid; poll, waitFor, runUntil and kill collect the ended
// child, while running and waitUntil just look. A collected pid is free for the system to use
// again, so it must not be passed on afterwards. The remaining functions build environments, find
// processes by their program file and read the output of shell commands.
extern char** environ;

namespace childprocess {

namespace {

// The list points into the strings, so texts must outlive it and stay unchanged. The closing null
// is how posix_spawn finds the end of a list.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

End endOf(int status)
{
    End end;
    end.ended = true;
    end.exited = WIFEXITED(status);
    // status holds the exit code or the signal number, and exited tells which.
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

}  // namespace

// Cuts at the first '=', so \"A=1=2\" gives \"A\". An entry without '=' is returned whole.
std::string variableName(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

void setVariable(std::vector<std::string>& env, const std::string& entry)
{
    for (std::string& e : env) {
        if (variableName(e) == variableName(entry)) {
            e = entry;
            return;
        }
    }
    env.push_back(entry);
}

// Works on a copy, so the test's own environment stays as it is. When two entries set the same
// variable, the later one wins.
std::vector<std::string> testEnvironment(const std::vector<std::string>& entries)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (const std::string& entry : entries)
        setVariable(env, entry);
    return env;
}

// Returns -1 for an empty argv or a failed spawn. argv[0] must be a path, because posix_spawn does
// not search PATH.
pid_t start(const Launch& launch)
{
    if (launch.argv.empty())
        return -1;
    std::vector<std::string> argvTexts = launch.argv;
    std::vector<std::string> envTexts = launch.env;
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);
    const std::string out = launch.stdoutPath.empty() ? "/dev/null" : launch.stdoutPath;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added. Descriptor 1 is already open here, so stderr
    // joins stdout in the same file.
    if (launch.stderrPath.empty())
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Added after the opens, so relative output paths start from the caller's folder, but a
    // relative argv[0] starts from the new one.
    if (!launch.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
    // The stop signals as a terminal gives them, whatever the test runner ignores: a program
    // started in the background of a shell without job control would ignore SIGINT.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &stopSignals);
    // Without this flag the signal set above has no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// waitpid gives 0 while the child runs and -1 on an error, and both return false with *end
// untouched. True comes once per child, since it takes the status away.
bool poll(pid_t pid, End* end)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid)
        return false;
    *end = endOf(status);
    return true;
}

End waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    End end;
    while (pid > 0 && !poll(pid, &end)) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The child is killed and collected, but the caller gets an End without its signal, so
            // a timeout does not look like a program that died by itself.
            kill(pid);
            return End{};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return end;
}

// Waits after the signal so that no zombie stays behind. The guard matters: the system call takes
// 0 as the caller's own process group and -1 as every process it may signal.
void kill(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int exitCode(const End& end)
{
    if (!end.ended)
        return -1;
    // The shell's convention: an end by SIGKILL, signal 9, gives 137.
    return end.exited ? end.status : 128 + end.status;
}

bool running(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves the status in place for a later poll or waitFor. With WNOHANG, si_pid stays 0
    // while the child has not ended.
    if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

FunctionRun startFunction(const std::function<void()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    // Text still in the buffer would otherwise be copied by fork and printed twice.
    std::fflush(stdout);
    FunctionRun run;
    run.pid = fork();
    if (run.pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        // _exit does not flush stdio, so this must come first. It also skips the test program's
        // exit handlers in the child.
        std::fflush(stdout);
        _exit(0);
    }
    // The reader sees the end of the pipe once no write end is open, so the parent must close its
    // own.
    close(fds[1]);
    run.outputFd = fds[0];
    return run;
}

int finishFunction(FunctionRun& run, std::string* output, std::chrono::milliseconds limit)
{
    const End end = waitFor(run.pid, limit);
    char buffer[4096];
    ssize_t n;
    // Appends to *output and keeps what was there.
    while ((n = read(run.outputFd, buffer, sizeof buffer)) > 0)
        output->append(buffer, static_cast<size_t>(n));
    close(run.outputFd);
    run.outputFd = -1;
    return exitCode(end);
}

// Returns false when the time is up or the program has ended. done is asked about every 100 ms,
// while the program still runs.
bool waitUntil(pid_t pid, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && running(pid)) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The program is gone on return, whatever the result: poll collects it if it has ended, otherwise
// kill does.
bool runUntil(pid_t pid, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const bool reached = waitUntil(pid, done, limit);
    End end;
    if (!poll(pid, &end))
        kill(pid);
    return reached;
}

std::vector<pid_t> processesOf(const std::string& program)
{
    std::vector<pid_t> found;
    char resolved[PATH_MAX];
    // The exe links in /proc hold resolved paths, so a symbolic link to the program must be
    // resolved before comparing.
    const std::string path = realpath(program.c_str(), resolved) ? resolved : program;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not whole numbers, such as \"self\".
        if (*end != '\0' || pid <= 0)
            continue;
        char target[PATH_MAX];
        const ssize_t length = readlink(("/proc/" + std::string(entry->d_name) + "/exe").c_str(), target, sizeof target - 1);
        // readlink adds no closing zero, so the length limits the text. A link that cannot be read
        // gives -1 and is passed over.
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

// The command runs through the shell and its stdout is collected. If popen fails, the result is
// empty.
std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string commandFirstLine(const std::string& command)
{
    const std::string out = commandOutput(command);
    return out.substr(0, out.find('\n'));
}

}  // namespace childprocess
