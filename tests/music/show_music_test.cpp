// The show's music in real runs: the show under the X server with SDL's disk driver recording
// what it plays, keys pressed in phase 3, and the recording compared with libopenmpt's own
// rendering of each module; and a run without any usable sound device.
#include "tests/childprocess/childprocess.h"
#include "tests/e2e/showharness.h"
#include "tests/music/musicfixtures.h"
#include "tests/platform/privatedisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using std::chrono::seconds;

const size_t kRate = 44100;
const size_t kOpening = 2 * 2048;  // values compared to find where a module starts

std::string musicConfig()
{
    return "<Zelvanore_config_file>\n"
           "<main_module_file> 'Musics/main.xm'\n"
           "<module_file> 'Musics/one.xm'\n"
           "<module_file> 'Musics/two.xm'\n"
           "<module_file> 'NONE'\n"
           "<module_file> 'Musics/missing.xm'\n"
           "<ville_lwo_file> 'IMAGES/ville.lwo'\n"
           "<ville_zof_file> 'IMAGES/ville.zof'\n"
           "<interface_lwo_file1> 'IMAGES/tel.lwo'\n"
           "<interface_zof_file1> 'IMAGES/tel1.zof'\n"
           "<interface_zof_file2> 'IMAGES/tel2.zof'\n"
           "<fullscreen> OFF\n"
           "<end>\n";
}

// Phase 1 lasts 61 frames at 30 a second, phase 2 11; phase 3 loops until Esc.
void writeShowFixtures(const ShowFolder& folder)
{
    writeBoxObject(folder, "IMAGES/ville.lwo", 1.0f);
    writeBoxObject(folder, "IMAGES/tel.lwo", 0.5f);
    writeWhiteFont(folder, "IMAGES/Font.bmp");
    folder.write("IMAGES/ville.zof", cameraAnimation(60, 30));
    folder.write("IMAGES/tel1.zof", cameraAnimation(10, 30));
    folder.write("IMAGES/tel2.zof", cameraAnimation(30, 30));
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \"AB\"\n");
    folder.write("IMAGES/config-zelvanore.txt", musicConfig());
}

const int kPhaseOneAndTwoFrames = 61 + 11;

// Length (in values) of the common beginning of pcm from at and expected.
size_t matchingLength(const std::vector<int16_t>& pcm, size_t at, const std::vector<int16_t>& expected)
{
    size_t n = 0;
    while (at + n < pcm.size() && n < expected.size() && pcm[at + n] == expected[n])
        n++;
    return n;
}

bool silentRange(const std::vector<int16_t>& pcm, size_t begin, size_t end)
{
    for (size_t i = begin; i < end && i < pcm.size(); i++)
        if (pcm[i] != 0)
            return false;
    return true;
}

// Stopping and freeing comes before loading the next file, so the device may render silence
// while it loads: a callback or two, more in a sanitizer build on a busy machine. Half a
// second bounds it without making the test depend on the machine's speed.
const size_t kSwitchGap = 2 * kRate / 2;

// pcm from start is exactly expected until at most kSwitchGap values before next, and silent after.
void expectPlaysUntil(const std::vector<int16_t>& pcm, size_t start, const std::vector<int16_t>& expected, size_t next,
                      const char* what)
{
    size_t played = matchingLength(pcm, start, expected);
    EXPECT_LE(played, next - start) << what;
    EXPECT_GE(played + kSwitchGap, next - start) << what << ": did not play unbroken until the switch";
    EXPECT_TRUE(silentRange(pcm, start + played, next)) << what;
}

std::vector<int16_t> head(const std::vector<int16_t>& pcm)
{
    return std::vector<int16_t>(pcm.begin(), pcm.begin() + long(std::min(kOpening, pcm.size())));
}

class ShowMusic : public testing::Test {
protected:
    void SetUp() override
    {
        if (!display.ready())
            GTEST_SKIP() << "needs Xvfb";
        writeShowFixtures(folder);
        main = writeSong(toneSong(XmWave::Sine, "C-4", 4), "main.xm");  // 0.48 s, then it loops
        one = writeSong(toneSong(XmWave::Saw, "E-3", 64), "one.xm");
        two = writeSong(toneSong(XmWave::Square, "G-3", 64), "two.xm");
        for (const char* name : {"main.xm", "one.xm", "two.xm"})
            std::system(("cp '" + scratchDir() + name + "' '" + folder.file(std::string("Musics/") + name) + "'").c_str());
    }
    void TearDown() override { stopShow(process); }

    // Starts the show with SDL's audio driver chosen; SDL reads these variables, the show does not.
    void start(const std::string& driver)
    {
        process = startShow(folder, {}, {"SDL_AUDIODRIVER=" + driver, "SDL_DISKAUDIOFILE=" + folder.file("audio.raw")});
        window = showWindow(process, seconds(60));
    }

    // Values (two per stereo frame) in the recording so far, and from its first sound on.
    size_t recorded() const { return fileBytes(folder.file("audio.raw")).size() / 2; }
    size_t soundingSinceStart() const
    {
        const std::vector<int16_t> pcm = readPcm(folder.file("audio.raw"));
        auto first = std::find_if(pcm.begin(), pcm.end(), [](int16_t v) { return v != 0; });
        return size_t(pcm.end() - first);
    }

    // Waits until the show has played that many more milliseconds of sound. The device writes
    // its recording as it plays, so the music between two keys is counted in what it played,
    // not in the test's own clock (which runs ahead of a device held back on a busy machine).
    bool playFor(int ms, const std::function<size_t()>& played)
    {
        const size_t from = played();
        const size_t wanted = 2 * kRate * size_t(ms) / 1000;
        return childprocess::waitUntil(process.pid, [&] { return played() >= from + wanted; }, seconds(60));
    }

    void press(const char* key, int thenMilliseconds)
    {
        pressKey(window, key);
        EXPECT_TRUE(playFor(thenMilliseconds, [this] { return recorded(); })) << "no sound after " << key;
    }

    PrivateDisplay display;  // keys and windows of parallel show runs must not meet
    ShowFolder folder;
    ShowProcess process;
    std::string window, main, one, two;
};

// F1, F1 again, F3 ("NONE"), F4 (a missing module), F2, Esc, with a second or so between them.
TEST_F(ShowMusic, PlaysLoopsSwitchesRestartsAndStopsWithTheShow)
{
    start("disk");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, kPhaseOneAndTwoFrames + 10, seconds(60)));
    // The main module has played 3.2 s when F1 comes.
    ASSERT_TRUE(childprocess::waitUntil(process.pid, [this] { return soundingSinceStart() >= 2 * kRate * 32 / 10; }, seconds(60)));
    press("F1", 1200);
    press("F1", 1200);
    press("F3", 1000);
    press("F4", 1200);
    press("F2", 1200);
    // Escape ends the show: nothing more to play, and the show may be gone before a wait looks.
    pressKey(window, "Escape");
    ASSERT_EQ(waitForShow(process, seconds(20)), 0);

    const std::string log = showLog(folder);
    const std::string missing = "[Vireo-Lunt2 Warning]:: Attention, <Probleme de jouer le module :<Musics/missing.xm> a partir d chemin <" +
                                folder.path + ">>\n";
    EXPECT_NE(log.find(missing), std::string::npos) << log;
    EXPECT_EQ(log.find("Probleme d'init midas"), std::string::npos) << log;

    const std::vector<int16_t> pcm = readPcm(folder.file("audio.raw"));
    const std::vector<int16_t> mainPcm = referencePcm(main, int(pcm.size() / 2));
    const std::vector<int16_t> onePcm = referencePcm(one, 10 * kRate);
    const std::vector<int16_t> twoPcm = referencePcm(two, 10 * kRate);

    // The main module starts in phase 1 after silence, and loops (0.48 s long) until F1.
    long mainStart = findPcm(pcm, head(mainPcm));
    ASSERT_GE(mainStart, 0) << "the main module never started";
    EXPECT_TRUE(silentRange(pcm, 0, size_t(mainStart)));
    long oneFirst = findPcm(pcm, head(onePcm), size_t(mainStart));
    ASSERT_GT(oneFirst, mainStart) << "F1 did not change the music";
    expectPlaysUntil(pcm, size_t(mainStart), mainPcm, size_t(oneFirst), "main module until F1");
    EXPECT_GT(size_t(oneFirst - mainStart), 2 * 3 * kRate) << "main should have looped for seconds";
    EXPECT_GT(rms(pcm, size_t(mainStart), size_t(oneFirst)), 1000.0);

    // F1 twice: the module starts from its beginning each time.
    long oneSecond = findPcm(pcm, head(onePcm), size_t(oneFirst) + kOpening);
    ASSERT_GT(oneSecond, oneFirst) << "pressing F1 again did not restart the module";
    expectPlaysUntil(pcm, size_t(oneFirst), onePcm, size_t(oneSecond), "F1 until F1 again");
    EXPECT_EQ(countPcm(pcm, head(onePcm)), 2);

    // F3 is "NONE": the module goes on; F4 cannot be loaded: silence until F2.
    size_t oneLast = matchingLength(pcm, size_t(oneSecond), onePcm);
    EXPECT_GT(oneLast, 2 * 2 * kRate) << "the music must go on through F3 until F4";
    long twoStart = findPcm(pcm, head(twoPcm), size_t(oneSecond) + oneLast);
    ASSERT_GT(twoStart, 0) << "F2 did not start its module";
    size_t silence = size_t(twoStart) - (size_t(oneSecond) + oneLast);
    EXPECT_TRUE(silentRange(pcm, size_t(oneSecond) + oneLast, size_t(twoStart))) << "music after the failed module";
    EXPECT_GT(silence, 2 * kRate / 2);

    // F2 plays until Esc; the show then stops it (silence) and ends.
    expectPlaysUntil(pcm, size_t(twoStart), twoPcm, pcm.size(), "F2 until the end");
    EXPECT_LT(pcm.size() - size_t(twoStart), 2 * 4 * kRate) << "music went on after Esc";
    EXPECT_EQ(showErrors(folder).find("rror"), std::string::npos) << showErrors(folder);
}

TEST_F(ShowMusic, WithoutASoundDeviceTheShowWarnsAndGoesOnSilently)
{
    start("no-such-driver");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, kPhaseOneAndTwoFrames + 10, seconds(60)));
    // Nothing is recorded without a device, so keys are not paced on what was played.
    pressKey(window, "F1");
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);
    const std::string log = showLog(folder);
    const std::string warning = "[Vireo-Lunt2 Warning]:: Attention, <Probleme d'init midas>\n";
    size_t at = log.find(warning);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << "written once";
    EXPECT_EQ(log.find("Probleme de jouer"), std::string::npos) << "the modules still load" << log;
    EXPECT_GE(probeFrames(folder).size(), size_t(kPhaseOneAndTwoFrames + 10));
    EXPECT_EQ(showErrors(folder), "");
}

} // namespace
