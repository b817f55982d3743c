// The demo's three phases run by the show's own sequence with frame pacing off: frames per
// second and milliseconds per frame of each phase, the processor time of the main thread and
// of all threads (the software GL driver rasterises on threads of its own), and the share of
// the frame spent in our own code, measured by sampling the main thread.
// Usage (under Xvfb when there is no display): bench_phases [text-phase-frames]
#include "bench/phases/ownsamples.h"
#include "demo/makedemo.h"
#include "engine/gl.h"
#include "platform/platform.h"
#include "platform/sdl.h"
#include "show/show.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kSampleMicroseconds = 200;
constexpr int kPhaseCount = 3;
const char* const kPhaseNames[kPhaseCount] = {"1 city", "2 telephone", "3 text"};

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct PhaseFigures {
    long frames = 0;
    double wallSeconds = 0;
    double mainCpuSeconds = 0;
    double allCpuSeconds = 0;
    long oursSamples = 0;
    long totalSamples = 0;
};

// What the driver keeps between calls; figures of a phase are taken from its first frame's
// start to its last frame's end, so loading is not counted.
struct BenchState {
    int textFrames;
    int phase = 0;  // 1..3 while a phase runs
    PhaseFigures figures[kPhaseCount];
    Clock::time_point phaseStart;
    double mainCpuStart = 0;
    double allCpuStart = 0;
    OwnSampleCounts samplesStart{};
    bool escapeSent = false;
    std::string renderer;  // read while the display is open
};

void closePhase(BenchState& bench)
{
    if (bench.phase == 0)
        return;
    PhaseFigures& f = bench.figures[bench.phase - 1];
    f.wallSeconds = std::chrono::duration<double>(Clock::now() - bench.phaseStart).count();
    f.mainCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - bench.mainCpuStart;
    f.allCpuSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - bench.allCpuStart;
    const OwnSampleCounts now = ownSampleCounts();
    f.oursSamples = now.ours - bench.samplesStart.ours;
    f.totalSamples = now.total - bench.samplesStart.total;
}

void enterPhase(void* context, ShowPhase phase, long)
{
    auto& bench = *static_cast<BenchState*>(context);
    bench.phase = int(phase);
    if (const GLubyte* name = glGetString(GL_RENDERER))
        bench.renderer = reinterpret_cast<const char*>(name);
    bench.phaseStart = Clock::now();
    bench.mainCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    bench.allCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    bench.samplesStart = ownSampleCounts();
}

void beginFrame(void*, int) {}

void presentFrame(void*)
{
    SDL_GL_SwapBuffers();
}

// No events but one: Esc once the text phase has run its frames.
bool nextEvent(void* context, ShowEvent* event)
{
    auto& bench = *static_cast<BenchState*>(context);
    SDL_PumpEvents();
    const PhaseFigures& f = bench.figures[kTextPhase - 1];
    if (bench.phase == kTextPhase && !bench.escapeSent && f.frames + 1 >= bench.textFrames) {
        bench.escapeSent = true;
        *event = ShowEvent{ShowEvent::Key, SDLK_ESCAPE};
        return true;
    }
    return false;
}

void endFrame(void* context)
{
    auto& bench = *static_cast<BenchState*>(context);
    if (bench.phase == 0)
        return;
    bench.figures[bench.phase - 1].frames++;
    closePhase(bench);  // kept current: the sequence does not say when a phase's last frame was
}

bool startMusic(void*)
{
    return startMusicWithoutDevice();
}

void printFigures(const BenchState& bench, bool sampled)
{
    std::printf("renderer: %s\n", bench.renderer.c_str());
    std::printf("%-12s %7s %9s %9s %14s %13s %12s\n", "phase", "frames", "frames/s", "ms/frame", "main thread ms",
                "all threads ms", "our code");
    for (int p = 0; p < kPhaseCount; ++p) {
        const PhaseFigures& f = bench.figures[p];
        if (f.frames == 0)
            continue;
        const double msPerFrame = 1000.0 * f.wallSeconds / double(f.frames);
        const double mainMs = 1000.0 * f.mainCpuSeconds / double(f.frames);
        const double allMs = 1000.0 * f.allCpuSeconds / double(f.frames);
        // The main thread's samples in our own code, as a share of its processor time, then
        // of the frame's wall time.
        const double oursShare = f.totalSamples ? double(f.oursSamples) / double(f.totalSamples) : 0.0;
        const double oursMs = mainMs * oursShare;
        char ours[64] = "not sampled";
        if (sampled)
            std::snprintf(ours, sizeof ours, "%.3f ms %.1f%%", oursMs, 100.0 * oursMs / msPerFrame);
        std::printf("%-12s %7ld %9.1f %9.2f %14.2f %13.2f  %s\n", kPhaseNames[p], f.frames,
                    1000.0 / msPerFrame, msPerFrame, mainMs, allMs, ours);
    }
}

// The show's own log goes to a file in the show folder, so the figures stand alone.
int redirectStandardOutput(const std::string& path)
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    return saved;
}

void restoreStandardOutput(int saved)
{
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    BenchState bench;
    bench.textFrames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (bench.textFrames < 1) {
        std::fprintf(stderr, "usage: bench_phases [text-phase-frames]\n");
        return 2;
    }
    char folder[] = "/tmp/zelva-bench-phases-XXXXXX";
    if (!mkdtemp(folder) || !demo::writeShowFiles(folder, demo::showFiles()) || chdir(folder) != 0) {
        std::fprintf(stderr, "bench_phases: cannot write the demo into %s\n", folder);
        return 1;
    }
    const bool sampled = startOwnSampling(kSampleMicroseconds);
    const int saved = redirectStandardOutput(std::string(folder) + "/show.log");
    const ShowDriver driver{&bench, enterPhase, beginFrame, presentFrame, nextEvent, endFrame, startMusic};
    const int status = runShowWith(driver);
    stopOwnSampling();
    restoreStandardOutput(saved);
    std::printf("demo folder: %s (show log in show.log)\n", folder);
    printFigures(bench, sampled);
    return status;
}
