// A private X server (Xvfb) for one test: windows, focus, pointer and key input of the
// test cannot meet those of tests running side by side.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

class PrivateDisplay {
public:
    // Starts Xvfb on a free display number (chosen by the server itself) and points DISPLAY
    // of this process, and so of every command it starts, at it. Without -noreset the server
    // starts over each time its last client leaves (a window search, say), and drops a client
    // that connects meanwhile: the show would then find no display.
    PrivateDisplay()
    {
        const char* old = std::getenv("DISPLAY");
        previous_ = old ? old : "";
        hadPrevious_ = old != nullptr;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("1280x1024x24"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-noreset"),
                        nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char number[32] = {};
        size_t length = 0;
        ssize_t n;
        while (length < sizeof number - 1 && (n = read(fds[0], number + length, sizeof number - 1 - length)) > 0) {
            length += static_cast<size_t>(n);
            if (number[length - 1] == '\n')
                break;
        }
        close(fds[0]);
        if (pid_ > 0 && length > 0) {
            name_ = ":" + std::string(number, number[length - 1] == '\n' ? length - 1 : length);
            setenv("DISPLAY", name_.c_str(), 1);
        }
    }

    ~PrivateDisplay()
    {
        end();
        if (hadPrevious_)
            setenv("DISPLAY", previous_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False when no X server could be started (no Xvfb installed).
    bool ready() const { return !name_.empty(); }

    // The display's name, ":N".
    const std::string& name() const { return name_; }

    // Ends the X server under its clients, as a logout or a crash of the server does; returns once it
    // has gone.
    void end()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// For a program timed from its display's end to its own: Mesa's shader-cache writer runs as a
// thread of the lowest priority, and on a busy machine it is scheduled to die seconds after the
// rest of the program has ended. Without the cache there is no such thread.
inline const char* const kWithoutShaderCacheThread = "MESA_SHADER_CACHE_DISABLE=true";

// Presses key in window. A window that has the focus gets a real key from xdotool, and one that
// closes on the press (the error box, a show ending) may be gone before xdotool lets the key go:
// xdotool then fails and the server repeats the held key into whatever has the focus next. So the
// key is let go again on its own.
inline void pressAndReleaseKey(const std::string& window, const std::string& key)
{
    std::system(("xdotool key --window " + window + " " + key + " >/dev/null 2>&1; xdotool keyup " + key +
                 " >/dev/null 2>&1").c_str());
}
