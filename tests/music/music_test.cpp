// Music player: messages, order of calls and what sounds after startMusic, playModule and
// stopMusic, observed through the sound layer's render path and SDL's audio status.
#include "platform/music.h"
#include "platform/soundlayer.h"
#include "tests/music/musicfixtures.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>

namespace {

const int kBlock = kSoundBufferFrames;

std::vector<int16_t> render(int frames)
{
    std::vector<int16_t> pcm(size_t(frames) * 2, 1);
    soundRender(pcm.data(), frames);
    return pcm;
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string unplayable(const std::string& path)
{
    return "[Vireo-Lunt2 Warning]:: Attention, <Probleme de jouer le module :<" + path +
           "> a partir d chemin <" + currentDirectory() + ">>\n";
}

// Starts every test with SDL's dummy driver (or the one a test sets) and ends it fully closed.
class MusicPlayer : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        stopMusic();
        MIDASclose();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Starts the player without a device, so that only the test renders (the device's thread
    // would advance the module between the test's reads).
    static void startWithoutDevice()
    {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        testing::internal::CaptureStdout();
        startMusic();
        testing::internal::GetCapturedStdout();
    }
    std::string songA = writeSong(toneSong(XmWave::Saw, "C-3", 64), "song-a.xm");
    std::string songB = writeSong(toneSong(XmWave::Square, "A-4", 64), "song-b.xm");
};

TEST_F(MusicPlayer, StartsQuietlyOrWarnsWhenThereIsNoDevice)
{
    struct Case {
        const char* driver;
        bool ready;
        const char* output;
    };
    const Case cases[] = {
        {"dummy", true, ""},
        {"no-such-driver", false, "[Vireo-Lunt2 Warning]:: Attention, <Probleme d'init midas>\n"},
    };
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        testing::internal::CaptureStdout();
        bool ready = startMusic();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.driver;
        EXPECT_EQ(ready, c.ready) << c.driver;
        EXPECT_EQ(SDL_GetAudioStatus(), c.ready ? SDL_AUDIO_PLAYING : SDL_AUDIO_STOPPED) << c.driver;
        MIDASclose();
    }
}

TEST_F(MusicPlayer, PlaysSwitchesAndRestartsModules)
{
    startWithoutDevice();  // playModule does not depend on a working device
    testing::internal::CaptureStdout();
    EXPECT_TRUE(playModule(songA.c_str()));
    EXPECT_EQ(render(2 * kBlock), referencePcm(songA, 2 * kBlock));
    EXPECT_TRUE(playModule(songB.c_str()));
    EXPECT_EQ(render(2 * kBlock), referencePcm(songB, 2 * kBlock)) << "switching starts the new module";
    EXPECT_TRUE(playModule(songB.c_str()));
    EXPECT_EQ(render(2 * kBlock), referencePcm(songB, 2 * kBlock)) << "the same module again restarts it";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "success writes nothing";
}

TEST_F(MusicPlayer, AnUnloadableModuleWarnsAndStopsWhatPlayed)
{
    std::string longName = scratchDir() + std::string(1500, 'm') + ".xm";  // longer than any fixed buffer
    const std::string cases[] = {scratchDir() + "missing.xm", writeBytes({1, 2, 3}, "junk.xm"), longName,
                                 "Musics/with blanks and %s %d.xm"};
    startWithoutDevice();
    for (const std::string& path : cases) {
        ASSERT_TRUE(playModule(songA.c_str()));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(playModule(path.c_str()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), unplayable(path));
        std::vector<int16_t> after = render(kBlock);
        EXPECT_EQ(rms(after, 0, after.size()), 0.0) << "the previous module must be stopped";
    }
}

TEST_F(MusicPlayer, StopMusicClosesOnlyWhenAModulePlays)
{
    startMusic();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(playModule("missing.xm"));
    testing::internal::GetCapturedStdout();
    stopMusic();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING) << "nothing played: the sound layer is left alone";

    ASSERT_TRUE(playModule(songA.c_str()));
    stopMusic();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED) << "the device is closed";
    std::vector<int16_t> after = render(kBlock);
    EXPECT_EQ(rms(after, 0, after.size()), 0.0);
    stopMusic();  // a second stop does nothing
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

} // namespace
