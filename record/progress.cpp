// The progress line of a recording on a terminal: frames done, the share of the recording,
// the speed as a multiple of real time and the time left. Off a terminal nothing is shown.
#include "record/record.h"

#include <unistd.h>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Often enough to look alive, rarely enough to cost nothing.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

std::string progressText(const Recording& recording, double elapsed)
{
    const long done = recording.framesShown < recording.frameLimit ? recording.framesShown : recording.frameLimit;
    const double speed = elapsed > 0 ? double(done) / kRecordFrameRate / elapsed : 0.0;
    char text[160];
    const long total = recording.expectedFrames;
    if (total > 0 && speed > 0) {
        const long left = static_cast<long>((double(total - done) / kRecordFrameRate) / speed + 0.5);
        std::snprintf(text, sizeof text, "%s: %ld/%ld frames, %d%%, %.1fx real time, %ld:%02ld left", kRecorderName, done,
                      total, int(100 * done / total), speed, left / 60, left % 60);
    } else {
        std::snprintf(text, sizeof text, "%s: %ld frames, %.1fx real time", kRecorderName, done, speed);
    }
    return text;
}

}  // namespace

void startProgress(Recording* recording)
{
    recording->progressOnTerminal = isatty(STDERR_FILENO) == 1;
    recording->started = Clock::now();
    recording->progressShownAt = recording->started;
}

void showProgress(Recording* recording)
{
    if (!recording->progressOnTerminal)
        return;
    const Clock::time_point now = Clock::now();
    if (now - recording->progressShownAt < kProgressInterval)
        return;
    recording->progressShownAt = now;
    const double elapsed = std::chrono::duration<double>(now - recording->started).count();
    // Back to the start of the line and clear it: the new text may be shorter.
    std::fprintf(stderr, "\r\033[K%s", progressText(*recording, elapsed).c_str());
    std::fflush(stderr);
    recording->progressLineShown = true;
}

void clearProgress(Recording* recording)
{
    if (!recording->progressLineShown)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    recording->progressLineShown = false;
}

void sayOnStderr(Recording* recording, const std::string& text)
{
    clearProgress(recording);
    std::fprintf(stderr, "%s: %s\n", kRecorderName, text.c_str());
    std::fflush(stderr);
}
