// Ending the recorder where it stands. A stop signal (or the loss of its display) may come while
// the show loads an object, while frames are recorded or while ffmpeg finishes: the handler
// removes what the recording wrote, ends the encoder and leaves at once. What it needs is kept in
// fixed storage, filled by the outputs as they go, and the handler uses only calls allowed in a
// signal handler.
#include "record/record.h"

#include "platform/platform.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kRemovableSlots = 8;
constexpr int kChildSlots = 3;  // the two encoders, or the run that joins their streams

// A slot is read by the handler only while its flag is set; the flag is cleared before the
// text changes.
struct RemovableFile {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};

RemovableFile removableFiles[kRemovableSlots];
volatile pid_t children[kChildSlots] = {-1, -1, -1};
char framesDir[PATH_MAX];
volatile sig_atomic_t framesKept = 0;
volatile long framesWritten = 0;

// dir + "/frame-NNNNNN.png" into out (PATH_MAX bytes), the name the frame folder writes.
bool numberedFramePath(const char* dir, long number, char* out)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < 20);
    while (count < 6)
        digits[count++] = '0';
    const size_t length = std::strlen(dir);
    if (length + 7 + size_t(count) + 5 >= PATH_MAX)
        return false;
    char* at = out;
    std::memcpy(at, dir, length);
    at += length;
    std::memcpy(at, "/frame-", 7);
    at += 7;
    while (count > 0)
        *at++ = digits[--count];
    std::memcpy(at, ".png", 5);
    return true;
}

void writeError(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// A progress line may stand on a terminal: the message replaces it rather than trailing it.
void clearTerminalLine()
{
    if (isatty(STDERR_FILENO) == 1)
        writeError("\r\033[K");
}

void endOnSignal(int)
{
    endRecorderNow("interrupted; nothing kept");
}

// The show's fatal conditions end the recording with their message instead of a box, as at
// once as a stop signal: the show stands in the middle of a phase, with nothing to unwind.
void reportShowFatal(const char* message)
{
    std::fflush(stdout);
    std::fflush(stderr);
    endRecorderNow(message);
}

// With its display gone nothing more can be drawn: the recording ends as a stop ends it, the
// encoders ended and nothing kept (and no exit handler run into the dead connection).
void reportLostDisplay(const char* displayName)
{
    std::fflush(stdout);
    const std::string message = std::string("the X display ") + displayName + " went away; nothing kept";
    endRecorderNow(message.c_str());
}

}  // namespace

void keepRemovable(const std::string& path)
{
    if (path.empty() || path.size() >= PATH_MAX)
        return;
    for (RemovableFile& slot : removableFiles) {
        if (slot.used)
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return;
    }
}

void forgetRemovable(const std::string& path)
{
    for (RemovableFile& slot : removableFiles) {
        if (slot.used && path == slot.path)
            slot.used = 0;
    }
}

void keepChild(pid_t child)
{
    for (volatile pid_t& slot : children) {
        if (slot <= 0) {
            slot = child;
            return;
        }
    }
}

void forgetChild(pid_t child)
{
    for (volatile pid_t& slot : children) {
        if (slot == child)
            slot = -1;
    }
}

void keepFrames(const std::string& dir)
{
    framesKept = 0;
    if (dir.size() >= PATH_MAX)
        return;
    std::memcpy(framesDir, dir.c_str(), dir.size() + 1);
    framesWritten = 0;
    framesKept = 1;
}

void countFrames(long frames)
{
    framesWritten = frames;
}

void forgetFrames()
{
    framesKept = 0;
}

void endRecorderNow(const char* message)
{
    for (volatile pid_t& child : children) {
        const pid_t pid = child;
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    for (RemovableFile& slot : removableFiles) {
        if (slot.used)
            unlink(slot.path);
    }
    char path[PATH_MAX];
    for (long number = framesKept ? framesWritten : 0; number > 0; --number) {
        if (numberedFramePath(framesDir, number, path))
            unlink(path);
    }
    clearTerminalLine();
    writeError(kRecorderName);
    writeError(": ");
    writeError(message);
    writeError("\n");
    _exit(1);
}

void catchStopSignals()
{
    struct sigaction action{};
    action.sa_handler = endOnSignal;
    sigfillset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A finished encoder shows as a write error, not as a signal that ends the recorder.
    signal(SIGPIPE, SIG_IGN);
    setFatalReporter(reportShowFatal);
    endOnLostDisplay(reportLostDisplay, 1);
}
