// Sound layer: loading, the render path the device callback runs, handles, looping, and the
// SDL device (through SDL's own dummy and disk drivers, chosen by SDL's environment variables).
#include "platform/soundlayer.h"
#include "tests/music/musicfixtures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Size in stereo frames of the buffer the device callback fills. One block is 2 * kBlock int16
// values, so code that indexes pcm has to double it.
const int kBlock = kSoundBufferFrames;

// Calls the callback's render path on the test's own thread, so these tests need no open device.
// Successive calls continue where the last one stopped, which lets a test compare blocks in order.
std::vector<int16_t> render(int frames)
{
    std::vector<int16_t> pcm(size_t(frames) * 2, 12345);  // not zero: silence must be written
    soundRender(pcm.data(), frames);
    return pcm;
}

bool allZero(const std::vector<int16_t>& pcm)
{
    for (int16_t v : pcm)
        if (v != 0)
            return false;
    return true;
}

// Takes frames but indexes values: frame f starts at value 2 * f. The range must lie inside pcm,
// as nothing here checks it.
std::vector<int16_t> slice(const std::vector<int16_t>& pcm, int fromFrame, int frames)
{
    return std::vector<int16_t>(pcm.begin() + 2 * fromFrame, pcm.begin() + 2 * (fromFrame + frames));
}

// A valid module followed by zeros up to just over the layer's 64 MiB limit (a sparse file).
std::string oversized(const std::vector<uint8_t>& xm, const char* name)
{
    std::string path = writeBytes(xm, name);
    // Growing the file with truncate adds zero bytes without storing them. The size becomes
    // 67,108,865 bytes, one more than 64 MiB, so the module at the front is intact and only the
    // size is wrong.
    if (truncate(path.c_str(), 64L * 1024 * 1024 + 1) != 0)
        return std::string();
    return path;
}

// Each test leaves the layer closed, with no driver chosen.
class SoundLayer : public testing::Test {
protected:
    // googletest runs this after a failed ASSERT too, so an open device or a chosen driver does
    // not leak into the next test. The device is closed before the variables that chose it are
    // removed.
    void TearDown() override
    {
        MIDASclose();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

TEST_F(SoundLayer, LoadsModulesAndRefusesEverythingElse)
{
    std::vector<uint8_t> xm = xmEncode(toneSong(XmWave::Sine, "C-4", 16));
    XmSong eightBit = toneSong(XmWave::Square, "C-4", 16);
    // Swaps in an 8-bit sample, so the two loadable songs cover both sample widths.
    eightBit.instruments[0].samples[0] = xmWaveSample(XmWave::Square, 32, false);
    struct Case {
        const char* name;
        std::string path;
        bool loads;
    };
    // The entries are built from top to bottom, and the GOOD16.XM entry writes nothing itself: it
    // relies on good16.xm from the first entry being on disk already.
    const Case cases[] = {
        {"16-bit XM", writeBytes(xm, "good16.xm"), true},
        {"8-bit XM", writeSong(eightBit, "good8.xm"), true},
        {"a name in other letter cases", scratchDir() + "GOOD16.XM", true},
        {"missing file", scratchDir() + "missing.xm", false},
        {"a folder", scratchDir(), false},
        {"empty file", writeBytes({}, "empty.xm"), false},
        {"text", writeBytes(std::vector<uint8_t>(200, 'x'), "text.xm"), false},
        {"first 60 bytes of an XM", writeBytes(std::vector<uint8_t>(xm.begin(), xm.begin() + 60), "cut.xm"), false},
        {"an XM grown past 64 MiB", oversized(xm, "huge.xm"), false},
    };
    for (const Case& c : cases) {
        SoundModule* module = MIDASloadModule(c.path.c_str());
        EXPECT_EQ(module != nullptr, c.loads) << c.name;
        // A refused load leaves module null, and freeing null must return false, so the same flag
        // is right for both checks. It also releases the modules that did load.
        EXPECT_EQ(MIDASfreeModule(module), c.loads) << c.name;
    }
    EXPECT_EQ(MIDASloadModule(nullptr), nullptr);
}

TEST_F(SoundLayer, RendersThePlayingModuleOrSilence)
{
    std::string path = writeSong(toneSong(XmWave::Saw, "A-3", 64), "render.xm");
    std::vector<int16_t> expected = referencePcm(path, 3 * kBlock);
    // A silent reference would let a renderer that writes only zeros pass the comparisons below.
    ASSERT_FALSE(allZero(expected));

    EXPECT_TRUE(allZero(render(kBlock))) << "nothing plays yet";
    SoundModule* module = MIDASloadModule(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(allZero(render(kBlock))) << "loaded but not played";
    SoundPlayHandle handle = MIDASplayModule(module, true);
    // 0 is what a refused play returns, as the null module shows below, so a real handle must
    // differ from it.
    EXPECT_NE(handle, 0u);
    // One call for two blocks and then one for a single block: the second has to carry on at frame
    // 2 * kBlock, so the position must survive between calls and not depend on how much is asked
    // for.
    std::vector<int16_t> first = render(2 * kBlock), second = render(kBlock);
    EXPECT_EQ(first, slice(expected, 0, 2 * kBlock)) << "bytes differ from libopenmpt's own";
    EXPECT_EQ(second, slice(expected, 2 * kBlock, kBlock));

    EXPECT_FALSE(MIDASstopModule(handle + 1)) << "a handle that never played";
    // The refused stop must have left the music running.
    EXPECT_FALSE(allZero(render(kBlock)));
    EXPECT_TRUE(MIDASstopModule(handle));
    EXPECT_TRUE(allZero(render(kBlock)));
    EXPECT_FALSE(MIDASstopModule(handle)) << "already stopped";
    EXPECT_TRUE(MIDASfreeModule(module));
    EXPECT_FALSE(MIDASfreeModule(nullptr));
    EXPECT_EQ(MIDASplayModule(nullptr, true), 0u);
    EXPECT_FALSE(MIDASstopModule(0));
}

TEST_F(SoundLayer, PlayingAgainStartsFromTheBeginning)
{
    std::string path = writeSong(toneSong(XmWave::Triangle, "E-4", 64), "again.xm");
    std::vector<int16_t> expected = referencePcm(path, kBlock);
    SoundModule* module = MIDASloadModule(path.c_str());
    ASSERT_NE(module, nullptr);
    MIDASplayModule(module, true);
    // Moves the module 20 blocks on, so a second play that merely continued would not match the
    // opening.
    render(20 * kBlock);
    // Played again without a stop in between. The layer has to rewind the module itself, and the
    // new handle is the one that stops it.
    SoundPlayHandle again = MIDASplayModule(module, true);
    EXPECT_EQ(render(kBlock), expected);
    EXPECT_TRUE(MIDASstopModule(again));
    MIDASfreeModule(module);
}

TEST_F(SoundLayer, ANewModuleReplacesTheOldOneAndFreeingSilences)
{
    std::string pathA = writeSong(toneSong(XmWave::Saw, "C-3", 64), "a.xm");
    std::string pathB = writeSong(toneSong(XmWave::Square, "G-4", 64), "b.xm");
    SoundModule* a = MIDASloadModule(pathA.c_str());
    SoundModule* b = MIDASloadModule(pathB.c_str());
    ASSERT_TRUE(a && b);
    // Module a has to be playing and partly rendered before b takes over, otherwise the
    // replacement would not be tested.
    SoundPlayHandle handleA = MIDASplayModule(a, true);
    render(kBlock);
    SoundPlayHandle handleB = MIDASplayModule(b, true);
    EXPECT_NE(handleA, handleB);
    EXPECT_EQ(render(kBlock), referencePcm(pathB, kBlock));
    EXPECT_FALSE(MIDASstopModule(handleA)) << "a stale handle must not stop the new module";
    EXPECT_FALSE(allZero(render(kBlock)));
    // Module a was replaced but is still loaded, so freeing it succeeds and must leave b sounding.
    // Freeing b afterwards hits the module being rendered, which must fall silent without a stop
    // call.
    EXPECT_TRUE(MIDASfreeModule(a));
    EXPECT_FALSE(allZero(render(kBlock))) << "freeing a module that does not play changes nothing";
    EXPECT_TRUE(MIDASfreeModule(b));
    EXPECT_TRUE(allZero(render(kBlock))) << "the freed module must no longer be rendered";
}

TEST_F(SoundLayer, LoopFlagDecidesWhatHappensAtTheEnd)
{
    // 4 rows of 0.12 s: the module ends after 0.48 s (21,168 frames).
    std::string path = writeSong(toneSong(XmWave::Sine, "C-4", 4), "short.xm");
    // 0.48 s * 44,100 = 21,168 frames. The late check starts at 3 s, frame 132,300, which is 6.25
    // passes of the module: well past its end when it plays once, and in the middle of a pass when
    // it loops.
    const int endFrame = 21168, laterFrame = 3 * 44100;
    for (bool loop : {true, false}) {
        SoundModule* module = MIDASloadModule(path.c_str());
        ASSERT_NE(module, nullptr);
        MIDASplayModule(module, loop);
        std::vector<int16_t> pcm = render(laterFrame + kBlock);
        EXPECT_GT(rms(pcm, 0, 2 * endFrame), 1000.0) << "loop " << loop;
        // rms counts values, so frame positions are doubled. This window is the last kBlock frames
        // of the recording.
        double late = rms(pcm, 2 * laterFrame, pcm.size());
        if (loop) {
            EXPECT_GT(late, 1000.0) << "a looping module must keep sounding";
            EXPECT_EQ(pcm, referencePcm(path, laterFrame + kBlock)) << "repeats as libopenmpt's own loop";
        } else {
            EXPECT_EQ(late, 0.0) << "a module played once must fall silent";
        }
        MIDASfreeModule(module);
    }
}

TEST_F(SoundLayer, DeviceOpensThroughSdlDriversOrReportsFailure)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Startup succeeds even with an unusable driver. The failure shows first in MIDASinit, and the
    // background calls then return false as well.
    EXPECT_TRUE(MIDASstartup());
    EXPECT_FALSE(MIDASinit());
    EXPECT_FALSE(MIDASstartBackgroundPlay(0));
    EXPECT_FALSE(MIDASstopBackgroundPlay());
    EXPECT_TRUE(MIDASclose());

    // The driver is changed only after a close. The failed init above must not keep this one from
    // opening a device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(MIDASinit());
    EXPECT_TRUE(MIDASinit()) << "a second init keeps the open device";
    // An opened device stays paused until background play starts, so init alone does not make the
    // callback run.
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_TRUE(MIDASstartBackgroundPlay(0));
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(MIDASstopBackgroundPlay());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_TRUE(MIDASclose());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    EXPECT_TRUE(MIDASclose()) << "closing twice is harmless";
}

TEST_F(SoundLayer, DiskDriverRecordsTheModuleThenSilence)
{
    std::string path = writeSong(toneSong(XmWave::Saw, "D-3", 64), "disk.xm");
    std::string raw = scratchDir() + "disk.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ASSERT_TRUE(MIDASinit());
    // The device runs before the module is loaded, so the recording may open with silence. That is
    // why the module's start is searched for below and not assumed to be at 0.
    ASSERT_TRUE(MIDASstartBackgroundPlay(0));
    SoundModule* module = MIDASloadModule(path.c_str());
    ASSERT_NE(module, nullptr);
    SoundPlayHandle handle = MIDASplayModule(module, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(MIDASstopModule(handle));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    MIDASstopBackgroundPlay();
    MIDASclose();
    MIDASfreeModule(module);

    // Read only after the device is closed, when nothing is writing to the file any more.
    std::vector<int16_t> pcm = readPcm(raw);
    std::vector<int16_t> opening = referencePcm(path, 4 * kBlock);
    long start = findPcm(pcm, opening);
    ASSERT_GE(start, 0) << "the module's opening is not in the recording";
    // The callback fills whole buffers of 2 * kBlock values, so a module started between two
    // callbacks is first heard at the start of the next buffer.
    EXPECT_EQ(start % (2 * kBlock), 0) << "a module starts at a buffer boundary";
    EXPECT_EQ(rms(pcm, 0, size_t(start)), 0.0) << "silence before play";
    // The last four buffers must be silent. A recording shorter than that gives 0 instead of
    // wrapping below zero, and the next check then fails.
    size_t tail = pcm.size() > 2 * 4 * kBlock ? pcm.size() - 2 * 4 * kBlock : 0;
    EXPECT_GT(tail, size_t(start) + opening.size());
    EXPECT_EQ(rms(pcm, tail, pcm.size()), 0.0) << "silence after stop";
}

// Switches modules as fast as possible while the device's thread renders without pause.
// The address and thread sanitizer builds turn a missing lock into a finding here.
TEST_F(SoundLayer, SwitchingWhileTheDeviceRendersIsSafe)
{
    std::string paths[2] = {writeSong(toneSong(XmWave::Saw, "C-3", 64), "race-a.xm"),
                            writeSong(toneSong(XmWave::Noise, "C-5", 64), "race-b.xm")};
    std::string raw = scratchDir() + "race.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // no pacing: the callback runs back to back
    ASSERT_TRUE(MIDASinit());
    ASSERT_TRUE(MIDASstartBackgroundPlay(0));
    SoundModule* playing = nullptr;
    SoundPlayHandle handle = 0;
    for (int i = 0; i < 300; i++) {
        // Every third round stops the module before freeing it, except round 0, where nothing
        // plays yet. In the other rounds after it the module is freed while it may be in the
        // middle of a render, which is the overlap this test is after.
        if (playing && i % 3 == 0)
            MIDASstopModule(handle);
        MIDASfreeModule(playing);
        playing = MIDASloadModule(paths[i % 2].c_str());
        ASSERT_NE(playing, nullptr);
        // Every fifth round plays without looping, so both ways of playing take part in the
        // switching.
        handle = MIDASplayModule(playing, i % 5 != 0);
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last module is freed while the device still runs, before the close.
    MIDASfreeModule(playing);
    MIDASclose();
    struct stat info;
    ASSERT_EQ(stat(raw.c_str(), &info), 0);
    // A stereo frame is 4 bytes, so this asks for more than 20 buffers. With fewer, the 300
    // switches could have passed without meeting a callback.
    EXPECT_GT(info.st_size, 20 * kBlock * 4) << "the device rendered too little to overlap the switches";
    std::remove(raw.c_str());
}

} // namespace
