// Music benchmark: CPU share of rendering a generated 8-channel module through the sound
// layer's render path, and the latency from playModule to the new module's first output
// samples on SDL's disk driver (paced in real time).
//   bench_music [FOLDER]   (FOLDER holds the generated modules and the recording; default /tmp)
#include "platform/music.h"
#include "platform/soundlayer.h"
#include "tools/xmwriter/xmwriter.h"

#include <libopenmpt/libopenmpt.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// sdl12-compat gives the device twice the callback's buffer.
const int kDeviceFrames = 2 * kSoundBufferFrames;

// A busy 8-channel song: drums, bass, two chord voices, lead, echo, pad and hi-hat.
XmSong benchSong(const char* name, int transpose)
{
    // Cells name instruments by their place in this list counting from 1, while the C++ list
    // counts from 0. The chord voice is instruments[4] here and instrument 5 in the cells below,
    // so inserting an entry shifts both.
    XmSong song = xmSong(name, 8);
    song.bpm = 132;
    song.instruments = {xmInstrument("kick", xmDrumSample(XmDrum::Kick, true)),
                        xmInstrument("snare", xmDrumSample(XmDrum::Snare, true)),
                        xmInstrument("hihat", xmDrumSample(XmDrum::HiHat, false)),
                        xmInstrument("bass", xmWaveSample(XmWave::Saw, 64, true)),
                        xmInstrument("chord", xmWaveSample(XmWave::Square, 32, true)),
                        xmInstrument("lead", xmWaveSample(XmWave::Triangle, 32, true))};
    song.instruments[4].volumeEnvelope.points = {{0, 64}, {10, 40}, {60, 20}};
    song.instruments[4].volumeEnvelope.sustainPoint = 2;
    const int scale[] = {0, 3, 5, 7, 10, 12, 15, 17};
    XmPattern pattern = xmPattern(song, 64);
    for (int row = 0; row < 64; row++) {
        // The root moves up five half steps in every second block of 16 rows. With transpose 0,
        // rows 0 to 15 use 37 and rows 16 to 31 use 42; with transpose 7 they use 44 and 49.
        int root = 37 + transpose + (row / 16 % 2 ? 5 : 0);
        if (row % 4 == 0)
            xmPut(pattern, row, 0, XmCell{xmNote("C-4"), 1, 0, 0, 0});
        if (row % 8 == 4)
            xmPut(pattern, row, 1, XmCell{xmNote("C-4"), 2, 0, 0, 0});
        // Every row gets a hi-hat, so no row of the pattern is empty: volume 40 on even rows, 20
        // on odd ones.
        xmPut(pattern, row, 2, XmCell{xmNote("C-4"), 3, xmVolume(row % 2 ? 20 : 40), 0, 0});
        if (row % 2 == 0)
            xmPut(pattern, row, 3, XmCell{uint8_t(root - 12 + (row % 8 == 6 ? 7 : 0)), 4, xmVolume(48), 0, 0});
        // Three channels start together on notes 12, 15 and 19 above the root, which makes a minor
        // chord. They share one instrument but need a channel each to sound at the same time.
        if (row % 16 == 0) {
            xmPut(pattern, row, 4, XmCell{uint8_t(root + 12), 5, xmVolume(24), 0, 0});
            xmPut(pattern, row, 5, XmCell{uint8_t(root + 15), 5, xmVolume(24), 0, 0});
            xmPut(pattern, row, 7, XmCell{uint8_t(root + 19), 5, xmVolume(20), 0x4, 0x24});
        }
        // Steps of 3 taken modulo 8 reach all eight scale entries before repeating: rows 0, 3, 6,
        // 9 pick entries 0, 3, 6, 1. The highest note falls on row 63 of the transposed song, 49 +
        // 24 + 17 = 90, still within XM's top note of 96.
        if (row % 3 == 0)
            xmPut(pattern, row, 6, XmCell{uint8_t(root + 24 + scale[row % 8]), 6, xmVolume(36), 0, 0});
    }
    song.patterns.push_back(pattern);
    song.orders = {0};
    return song;
}

// Counts the processor time of all threads of the process. Time spent asleep or waiting is not in
// it, so only differences between two calls say anything about load.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Renders 60 s through the render path the device callback runs; prints the CPU share.
bool benchRender(const std::string& path)
{
    SoundModule* module = MIDASloadModule(path.c_str());
    if (!module)
        return false;
    MIDASplayModule(module, true);
    // The division drops a partial block, so the rendered length can fall a little short of 60 s.
    // The share is therefore computed from blocks, not from seconds.
    const int seconds = 60, blocks = seconds * kSoundRate / kSoundBufferFrames;
    std::vector<int16_t> block(2 * kSoundBufferFrames);
    double peak = 0;
    double cpuStart = cpuSeconds();
    for (int i = 0; i < blocks; i++) {
        // Called directly on this thread, as fast as it will go, before benchSwitching starts the
        // music. No real-time pacing enters the figure.
        soundRender(block.data(), kSoundBufferFrames);
        // Looks at one sample per block, the first of the left channel. That is enough to tell
        // sound from silence, but it is not the true peak of the audio.
        peak = std::max(peak, double(std::abs(int(block[0]))));
    }
    double cpu = cpuSeconds() - cpuStart;
    double audio = double(blocks) * kSoundBufferFrames / kSoundRate;
    std::printf("render: %.1f s of 8-channel audio in %.3f s of CPU: %.2f%% of one core (goal < 2%%)%s\n",
                audio, cpu, 100.0 * cpu / audio, peak > 0 ? "" : " [SILENT]");
    MIDASfreeModule(module);
    // A silent render fails the benchmark, since rendering nothing would look very cheap. The 2%
    // goal is only printed and does not affect the result.
    return peak > 0;
}

// Gives -1 when the file cannot be examined, for instance before the recording exists. Callers
// must allow for a negative size.
long fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

// The module's first frames as libopenmpt renders them, to find them in the recording.
std::vector<int16_t> opening(const std::string& path, int frames)
{
    std::vector<int16_t> pcm;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return pcm;
    std::vector<char> bytes(1 << 20);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), size, openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr,
                                                                nullptr, nullptr, nullptr);
    if (!module)
        return pcm;
    // Dither would add noise to the samples, and benchSwitching looks for this opening by exact
    // equality, where one differing sample hides the match.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    pcm.resize(size_t(frames) * 2);
    // Uses the sound layer's own rate, because the same music rendered at another rate gives
    // different samples.
    openmpt_module_read_interleaved_stereo(module, kSoundRate, frames, pcm.data());
    openmpt_module_destroy(module);
    return pcm;
}

// One playModule call and what was seen of the recording afterwards. The latency can only be
// worked out later, once the whole recording has been searched for the place where the new module
// starts.
struct Switch {
    Clock::time_point called;
    double callSeconds;                                 // time spent inside playModule
    long sizeAtCall;                                    // bytes recorded when it was called
    std::vector<std::pair<Clock::time_point, long>> growth;  // recording size over time
    int song;
};

// Reads the raw file as 16-bit samples in the machine's byte order, left and right alternating. A
// sample index is thus half a byte offset, and an unreadable file gives an empty vector.
std::vector<int16_t> readRecording(const std::string& raw)
{
    std::vector<int16_t> pcm;
    FILE* file = std::fopen(raw.c_str(), "rb");
    if (!file)
        return pcm;
    int16_t block[4096];
    size_t got;
    while ((got = std::fread(block, sizeof(int16_t), 4096, file)) > 0)
        pcm.insert(pcm.end(), block, block + got);
    std::fclose(file);
    return pcm;
}

// Time from the call until the recording first held a byte of the new module.
double latencyOf(const Switch& s, long startByte)
{
    // A size must exceed startByte for that byte to be present. With startByte 8192, a step at
    // 8192 is passed over and the next one, at 12288 say, gives the time. If no step in this
    // switch's window is large enough, the result is -1.
    for (const auto& step : s.growth)
        if (step.second > startByte)
            return std::chrono::duration<double>(step.first - s.called).count();
    return -1;
}

bool benchSwitching(const std::string songs[2], const std::string& raw)
{
    // The environment has to be set before startMusic opens the audio. The final 0 keeps a value
    // that is already set.
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 0);
    // Removes what an earlier run left behind, so that its samples cannot be measured as part of
    // this one.
    std::remove(raw.c_str());
    if (!startMusic())
        return false;
    std::vector<Switch> switches;
    for (int i = 0; i < 12; i++) {
        Switch s;
        // The songs alternate, so each call changes to music with other pitches. Repeating one
        // song would leave its old and new openings indistinguishable in the recording.
        s.song = i % 2;
        s.sizeAtCall = fileSize(raw);
        s.called = Clock::now();
        playModule(songs[s.song].c_str());
        s.callSeconds = std::chrono::duration<double>(Clock::now() - s.called).count();
        // Watches the file for 250 ms, which also spaces the calls out. A new module that reaches
        // the file later than this is not counted as found.
        for (Clock::time_point end = Clock::now() + std::chrono::milliseconds(250); Clock::now() < end;) {
            long size = fileSize(raw);
            // Keeps the first size and then only changes, each with the time it was noticed. The
            // 200 microsecond sleep between looks limits how finely a write can be timed.
            if (s.growth.empty() || s.growth.back().second != size)
                s.growth.push_back({Clock::now(), size});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        switches.push_back(s);
    }
    stopMusic();

    std::vector<int16_t> pcm = readRecording(raw);
    std::vector<int16_t> openings[2] = {opening(songs[0], 2048), opening(songs[1], 2048)};
    double worst = 0, sum = 0, worstCall = 0, worstQueued = 0, sumQueued = 0;
    int found = 0;
    for (const Switch& s : switches) {
        const std::vector<int16_t>& needle = openings[s.song];
        // Starts at the sample where the recording stood at the call, so an earlier playing of the
        // same song is not matched. The size is in bytes: 16384 becomes sample 8192. The limits
        // turn a missing file's -1 into 0 and keep the iterator within the recording.
        auto from = pcm.begin() + std::min<long>(long(pcm.size()), std::max(0L, s.sizeAtCall / 2));
        auto at = std::search(from, pcm.end(), needle.begin(), needle.end());
        // Taken before the search result is checked, so a slow call counts even when its music is
        // never found.
        worstCall = std::max(worstCall, s.callSeconds);
        if (at == pcm.end())
            continue;
        double latency = latencyOf(s, long(at - pcm.begin()) * 2);
        if (latency < 0)
            continue;
        // Old music the output still carried after the call: from what was written then to the new start.
        double queued = double(long(at - pcm.begin()) - s.sizeAtCall / 2) / 2 / kSoundRate;
        // The difference is in samples, two to a frame: 8192 samples are 4096 frames, which the
        // division by the rate turns into seconds.
        sumQueued += queued;
        worstQueued = std::max(worstQueued, queued);
        found++;
        sum += latency;
        worst = std::max(worst, latency);
    }
    std::printf("switch: %d of %zu switches found; playModule to first new samples written: mean %.1f ms, "
                "worst %.1f ms (goal <= one device buffer, %d frames = %.1f ms); longest playModule call %.2f ms\n",
                found, switches.size(), found ? 1000 * sum / found : 0.0, 1000 * worst, kDeviceFrames,
                1000.0 * kDeviceFrames / kSoundRate, 1000 * worstCall);
    std::printf("switch: old music written after the call: mean %.1f ms, worst %.1f ms of audio\n",
                found ? 1000 * sumQueued / found : 0.0, 1000 * worstQueued);
    std::remove(raw.c_str());
    // Success means that every switch was found in the recording. The latency goal is printed for
    // the reader and does not change the exit status.
    return found == int(switches.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::string songs[2] = {folder + "/bench-music-a.xm", folder + "/bench-music-b.xm"};
    if (!xmWriteFile(benchSong("bench a", 0), songs[0].c_str()) ||
        !xmWriteFile(benchSong("bench b", 7), songs[1].c_str())) {
        std::printf("cannot write the modules in %s\n", folder.c_str());
        return 1;
    }
    // Both results are stored before they are combined, so a failed render does not keep the
    // switching benchmark from running.
    bool rendered = benchRender(songs[0]);
    bool switched = benchSwitching(songs, folder + "/bench-music.raw");
    return rendered && switched ? 0 : 1;
}
