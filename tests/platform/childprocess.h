// Runs a function in a child process and collects its standard output and exit status,
// for the operations that end the process or wait for the user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

struct ChildRun {
    pid_t pid = -1;
    int outputFd = -1;
};

// Starts body in a child whose standard output goes to a pipe; the child ends with
// exit status 0 when body returns.
inline ChildRun startChild(const std::function<void()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    std::fflush(stdout);
    ChildRun run;
    run.pid = fork();
    if (run.pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    run.outputFd = fds[0];
    return run;
}

// Waits up to limit for the child; returns its exit status, or -1 (after killing it) when
// it did not end in time. output receives what it wrote.
inline int finishChild(ChildRun& run, std::string* output, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(run.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &status, 0);
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.outputFd, buffer, sizeof buffer)) > 0)
        output->append(buffer, static_cast<size_t>(n));
    close(run.outputFd);
    if (done == 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True when the child has not ended yet.
inline bool childRunning(const ChildRun& run)
{
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

// Runs a shell command; returns its first output line (without the line end).
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    const size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
}
