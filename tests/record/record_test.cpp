// The recorder end to end: zelvanore-record run in a folder of fixtures. Frame and sample
// counts, identical bytes on a second run, a module switch on the frame of its key, the same
// frames and log as the show itself, the MP4 as ffprobe sees it, and the errors.
#include "tests/childprocess/childprocess.h"
#include "tests/e2e/showharness.h"
#include "tests/music/musicfixtures.h"
#include "tests/platform/privatedisplay.h"
#include "tools/lwowriter/lwowriter.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace {

using std::chrono::seconds;

constexpr int kSamplesPerFrame = 735;
// The fixture's phases: 21 frames of city and 11 of interface, then the text phase loops.
constexpr long kPhaseOneAndTwoFrames = 21 + 11;

struct RecorderRun {
    int status = -1;  // -1 when it had to be killed
    std::string out;
    std::string err;
};

// A folder for what a test keeps outside the show folder; removed at the end.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        char name[] = "/tmp/zelva-record-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~ScratchFolder()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Standard error goes to stderrPath when one is given (a terminal), else beside standard output.
pid_t startRecorder(const std::string& folder, const std::vector<std::string>& arguments, const ScratchFolder& logs,
                    const std::vector<std::string>& extraEnv = {}, const std::string& stderrPath = "")
{
    std::vector<std::string> argv = {ZELVANORE_RECORD_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return childprocess::start({argv, probedEnvironment(extraEnv), folder, logs.file("stdout.txt"),
                                stderrPath.empty() ? logs.file("stderr.txt") : stderrPath});
}

// Waits for the recorder; kills it after limit (status -1).
RecorderRun finishRecorder(pid_t pid, const ScratchFolder& logs, seconds limit)
{
    RecorderRun run;
    const childprocess::End end = childprocess::waitFor(pid, limit);
    if (end.exited)
        run.status = end.status;
    run.out = fileBytes(logs.file("stdout.txt"));
    run.err = fileBytes(logs.file("stderr.txt"));
    return run;
}

// Generous: a sanitizer build on a loaded two-core machine renders slowly.
const seconds kRecordLimit(600);

RecorderRun record(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnv = {})
{
    ScratchFolder logs;
    return finishRecorder(startRecorder(folder, arguments, logs, extraEnv), logs, kRecordLimit);
}

// The show of the music tests, shortened so that the text phase runs at 1 s: F1 plays mod1.xm.
void writeRecordFixtures(const ShowFolder& folder)
{
    writeBoxObject(folder, "IMAGES/ville.lwo", 1.0f);
    writeBoxObject(folder, "IMAGES/tel.lwo", 0.5f);
    writeWhiteFont(folder, "IMAGES/Font.bmp");
    folder.write("IMAGES/ville.zof", cameraAnimation(20));
    folder.write("IMAGES/tel1.zof", cameraAnimation(10));
    folder.write("IMAGES/tel2.zof", cameraAnimation(30));
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 2 <Text> \"AB\" <Text> \"CD\"\n");
    folder.write("IMAGES/config-zelvanore.txt", configText(true, "IMAGES/ville.zof", "IMAGES/tel1.zof", "IMAGES/tel2.zof"));
    ASSERT_TRUE(xmWriteFile(toneSong(XmWave::Square, "C-4", 64), folder.file("Musics/main.xm").c_str()));
    ASSERT_TRUE(xmWriteFile(toneSong(XmWave::Saw, "G-5", 64), folder.file("Musics/mod1.xm").c_str()));
}

std::string framePath(const std::string& dir, long number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06ld.png", number);
    return dir + name;
}

// The PNG files of a frames folder, by name.
std::set<std::string> pngFiles(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                names.insert(name);
        }
        closedir(folder);
    }
    return names;
}

// Every name in a folder, hidden ones included.
std::set<std::string> allFiles(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (dirent* entry = readdir(folder))
            names.insert(entry->d_name);
        closedir(folder);
    }
    return names;
}

// An RGB PNG, top row first; empty when it cannot be read.
FrameImage readPng(const std::string& path)
{
    FrameImage frame;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return frame;
    image.format = PNG_FORMAT_RGB;
    frame.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return FrameImage{};
    }
    frame.width = static_cast<int>(image.width);
    frame.height = static_cast<int>(image.height);
    return frame;
}

uint32_t little(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The samples of a 44,100 Hz 16-bit stereo PCM WAV file; empty if it is not one.
std::vector<int16_t> readWav(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    std::vector<int16_t> pcm;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        little(bytes, 20, 2) != 1 || little(bytes, 22, 2) != 2 || little(bytes, 24, 4) != 44100 ||
        little(bytes, 34, 2) != 16 || bytes.compare(36, 4, "data") != 0)
        return pcm;
    const uint32_t dataBytes = little(bytes, 40, 4);
    if (little(bytes, 4, 4) != dataBytes + 36 || bytes.size() != 44 + size_t(dataBytes))
        return pcm;
    pcm.resize(dataBytes / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, dataBytes);
    return pcm;
}

std::string lastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// ---- Three seconds of the fixture show ----

class RecordThreeSeconds : public testing::Test {
protected:
    ShowFolder show;
    void SetUp() override { writeRecordFixtures(show); }
    RecorderRun recordFrames(const std::string& dir)
    {
        return record(show.path, {"--keys", "1.0:F1", "--seconds", "3", "--frames", dir});
    }
};

TEST_F(RecordThreeSeconds, Hold180FramesAnd132300SamplesTheSameOnEveryRun)
{
    ScratchFolder out;
    const RecorderRun first = recordFrames(out.file("first"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(lastLine(first.out), "zelvanore-record: 180 frames (3.00 s) written to " + out.file("first") + "/");
    const RecorderRun second = recordFrames(out.file("second"));
    ASSERT_EQ(second.status, 0) << second.err;

    const std::set<std::string> frames = pngFiles(out.file("first"));
    EXPECT_EQ(frames.size(), 180u);
    EXPECT_EQ(frames.count("frame-000001.png"), 1u);
    EXPECT_EQ(frames.count("frame-000180.png"), 1u);
    EXPECT_EQ(pngFiles(out.file("second")), frames);
    for (const std::string& name : frames) {
        const std::string bytes = fileBytes(out.file("first/" + name));
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_EQ(bytes, fileBytes(out.file("second/" + name))) << name << " differs between two runs";
    }
    const FrameImage last = readPng(framePath(out.file("first"), 180));
    EXPECT_EQ(last.width, 640);
    EXPECT_EQ(last.height, 480);

    const std::vector<int16_t> audio = readWav(out.file("first/audio.wav"));
    EXPECT_EQ(audio.size(), 2u * 132300) << "samples per channel, times two channels";
    EXPECT_EQ(fileBytes(out.file("first/audio.wav")), fileBytes(out.file("second/audio.wav")));
    // Nothing half-written is left beside them.
    for (const std::string& name : allFiles(out.file("first")))
        EXPECT_TRUE(name == "." || name == ".." || name == "audio.wav" || frames.count(name)) << name;
}

TEST_F(RecordThreeSeconds, KeyAtOneSecondSwitchesTheModuleAtSample44100)
{
    ScratchFolder out;
    const RecorderRun run = recordFrames(out.path + "/frames");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<int16_t> audio = readWav(out.file("frames/audio.wav"));
    ASSERT_EQ(audio.size(), 2u * 132300);

    const size_t keyValue = 2 * 44100;
    const std::vector<int16_t> mainPcm = referencePcm(show.file("Musics/main.xm"), 44100, kSamplesPerFrame);
    const std::vector<int16_t> onePcm = referencePcm(show.file("Musics/mod1.xm"), 2 * 44100, kSamplesPerFrame);
    ASSERT_EQ(mainPcm.size(), keyValue);
    ASSERT_GT(rms(mainPcm, 0, mainPcm.size()), 100.0) << "the main module must sound";
    // The main module from the first sample up to the key's frame, then F1's module from its start.
    EXPECT_TRUE(std::equal(mainPcm.begin(), mainPcm.end(), audio.begin())) << "main module before the key";
    EXPECT_TRUE(std::equal(onePcm.begin(), onePcm.end(), audio.begin() + keyValue)) << "F1's module from sample 44100";
    EXPECT_NE(std::vector<int16_t>(audio.begin() + keyValue - 2 * kSamplesPerFrame, audio.begin() + keyValue),
              std::vector<int16_t>(onePcm.begin(), onePcm.begin() + 2 * kSamplesPerFrame));
}

// ---- Length and keys ----

TEST(RecordLength, KeysEndTheShowAsTheyDoInTheShow)
{
    ShowFolder show;
    writeRecordFixtures(show);
    struct Case {
        const char* keys;
        size_t frames;
    };
    const Case cases[] = {
        {"1.5:Escape", 91},           // Esc in the text phase ends the show on its frame
        {"1.5:space,2:Escape", 121},  // other keys do nothing in the text phase
        {"0.1:F1", 7 + 1 + 1},        // any key ends phase 1 on its frame; phases 2 and 3 show one each
    };
    for (const Case& c : cases) {
        ScratchFolder out;
        const RecorderRun run = record(show.path, {"--keys", c.keys, "--seconds", "3", "--frames", out.path});
        ASSERT_EQ(run.status, 0) << c.keys << ": " << run.err;
        EXPECT_EQ(pngFiles(out.path).size(), c.frames) << c.keys;
        EXPECT_EQ(readWav(out.file("audio.wav")).size(), 2 * kSamplesPerFrame * c.frames) << c.keys;
    }
}

TEST(RecordLength, StaleFramesOfALongerRecordingAreRemoved)
{
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out;
    ASSERT_EQ(record(show.path, {"--seconds", "1", "--frames", out.path}).status, 0);
    ASSERT_EQ(pngFiles(out.path).size(), 60u);
    ASSERT_EQ(record(show.path, {"--seconds", "0.5", "--frames", out.path}).status, 0);
    EXPECT_EQ(pngFiles(out.path).size(), 30u);
    EXPECT_EQ(readWav(out.file("audio.wav")).size(), 2u * kSamplesPerFrame * 30);
}

// The default length (phases 1 and 2, then 60 s of the text phase) as an MP4, as ffprobe reads it.
TEST(RecordMovie, IsH264AndAacOfTheRecordedLength)
{
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out;
    const RecorderRun run = record(show.path, {"--keys", "5:F1", out.file("show.mp4")});
    ASSERT_EQ(run.status, 0) << run.err;
    const long frames = kPhaseOneAndTwoFrames + 60 * 60;
    const double duration = frames / 60.0;
    EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "show.mp4"})) << "no passing files left";

    const std::string probe = childprocess::commandOutput(
        "ffprobe -v error -show_entries stream=codec_type,codec_name,pix_fmt,width,height,nb_frames,sample_rate,"
        "channels,duration -of compact=p=0:nk=0 '" + out.file("show.mp4") + "' | tr '\\n' ' '");
    EXPECT_NE(probe.find("codec_name=h264|codec_type=video|width=640|height=480|pix_fmt=yuv420p"), std::string::npos)
        << probe;
    EXPECT_NE(probe.find("nb_frames=" + std::to_string(frames)), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_name=aac|codec_type=audio|sample_rate=44100|channels=2"), std::string::npos) << probe;
    const std::string durations = childprocess::commandOutput("ffprobe -v error -show_entries stream=duration -of csv=p=0 '" +
                                                out.file("show.mp4") + "' | tr '\\n' ' '");
    std::istringstream values(durations);
    double video = 0, audio = 0;
    values >> video >> audio;
    EXPECT_NEAR(video, duration, 0.001) << durations;
    EXPECT_NEAR(audio, duration, 0.03) << durations << " (AAC frames are 1,024 samples)";
}

// The show draws on while ffmpeg is busy: a video encoder that takes nothing until the recorder
// has swapped six frames (or the recorder is gone) still sees them swapped, and the MP4 is
// complete. Drawing that waits for the encoder to take each frame would stop after the first and
// hang until the recorder's time limit; the encoder waits on the frames, not on a clock, so a
// busy machine that draws slowly cannot fail it.
TEST(RecordMovie, DrawingGoesOnWhileTheEncoderIsBusy)
{
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out, logs, bin;
    const std::string probeLog = logs.file("probe.txt");
    const std::string seen = logs.file("seen.txt");
    std::ofstream(bin.file("ffmpeg"))
        << "#!/bin/sh\n"
           "case \"$*\" in\n"
           "*libx264*)\n"
           "  n=0\n"
           "  while kill -0 $PPID 2>/dev/null; do\n"
           "    n=$(cat '" << probeLog << "' 2>/dev/null | wc -l)\n"
           "    [ \"$n\" -ge 6 ] && break\n"
           "    sleep 0.05\n"
           "  done\n"
           "  echo \"$n\" > '" << seen << "'\n"
           "  exec cat <&3 >/dev/null ;;\n"
           "*pipe:3*) exec cat <&3 >/dev/null ;;\n"
           "esac\n";
    chmod(bin.file("ffmpeg").c_str(), 0755);
    const pid_t pid = startRecorder(show.path, {"--seconds", "1", out.file("show.mp4")}, logs,
                                    {"PATH=" + bin.path + ":" + std::getenv("PATH"), "ZELVA_PROBE_LOG=" + probeLog});
    const RecorderRun run = finishRecorder(pid, logs, kRecordLimit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::atoi(fileBytes(seen).c_str()), 6) << "frames swapped before the encoder took the first";
    EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "show.mp4"}));
}

// ---- The very same sequence as the show ----

TEST(RecordSequence, GivesTheShowsFramesAndLog)
{
    ShowFolder show;
    writeRecordFixtures(show);
    // Frames of each phase and of their boundaries (the first frame is 1).
    const std::vector<long> numbers = {1, 2, 21, 22, 32, 33, 34, 90, 150};
    ShowProcess live = startShow(show, numbers);
    ASSERT_GT(live.pid, 0);
    const bool reached = waitForFrames(live, show, 151, seconds(300));
    stopShow(live);
    ASSERT_TRUE(reached) << "the show did not reach frame 151";
    const std::string liveLog = showLog(show);

    ScratchFolder out;
    const RecorderRun run = record(show.path, {"--seconds", "2.5", "--frames", out.path});
    ASSERT_EQ(run.status, 0) << run.err;
    for (long number : numbers) {
        const FrameImage shown = capturedFrame(show, number);
        const FrameImage recorded = readPng(framePath(out.path, number));
        ASSERT_EQ(shown.width, 640) << number;
        EXPECT_EQ(recorded.width, shown.width) << number;
        EXPECT_EQ(recorded.height, shown.height) << number;
        EXPECT_TRUE(recorded.rgb == shown.rgb) << "frame " << number << " differs from the show's";
    }
    // The show was stopped in the text phase: everything it logged comes first in the recorder's log.
    ASSERT_FALSE(liveLog.empty());
    EXPECT_EQ(run.out.compare(0, liveLog.size(), liveLog), 0) << "show:\n" << liveLog << "\nrecorder:\n" << run.out;
}

// ---- Errors ----

TEST(RecordErrors, OneLineEachAndNoFileLeft)
{
    ShowFolder show;
    writeRecordFixtures(show);
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {{}, "zelvanore-record: no output: name an MP4 file or give --frames DIR", {}},
        {{"--keys", "30F2", "a.mp4"}, "zelvanore-record: --keys item 1 '30F2': expected SECONDS:KEY", {}},
        {{"--seconds", "0", "a.mp4"}, "zelvanore-record: --seconds '0': expected a number of seconds above 0", {}},
        {{"missing/a.mp4"}, "zelvanore-record: cannot write 'missing/a.mp4': No such file or directory", {}},
        {{"IMAGES"}, "zelvanore-record: cannot write 'IMAGES': it is a folder", {}},
        {{"--frames", "IMAGES/Font.bmp"}, "zelvanore-record: cannot write frames into 'IMAGES/Font.bmp': it is not a folder", {}},
        {{"--frames", "missing/frames"}, "zelvanore-record: cannot make the folder 'missing/frames': No such file or directory", {}},
        {{"a.mp4"}, "zelvanore-record: ffmpeg is needed to write an MP4 and was not found; install Debian's ffmpeg package",
         {"PATH=/nonexistent"}},
    };
    const std::set<std::string> before = allFiles(show.path);
    for (const Case& c : cases) {
        const RecorderRun run = record(show.path, c.arguments, c.env);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(allFiles(show.path), before) << c.message;
    }
}

TEST(RecordErrors, AFolderWithoutItsFilesEndsCleanly)
{
    ShowFolder empty;
    const std::set<std::string> before = allFiles(empty.path);
    ScratchFolder out;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--seconds", "2", out.file("show.mp4")},
          std::vector<std::string>{"--seconds", "2", "--frames", out.file("frames")}}) {
        const RecorderRun run = record(empty.path, arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "zelvanore-record: this show folder lacks IMAGES/ville-zelvanore.lwo, IMAGES/ville-zelvanore.zof, "
                  "IMAGES/telephone2.lwo, IMAGES/telephonemove1.zof, IMAGES/telephonemove2.zof, Musics/main.xm; "
                  "nothing kept\n");
        // The show's own messages come first.
        EXPECT_NE(run.out.find("[Vireo-Lunt2 Warning]:: Attention, <Probleme de jouer le module :<Musics/main.xm>"),
                  std::string::npos) << run.out;
        EXPECT_EQ(allFiles(empty.path), before);
    }
    EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "frames"}));
    EXPECT_EQ(allFiles(out.file("frames")), (std::set<std::string>{".", ".."})) << "no frame kept";
}

TEST(RecordErrors, InterruptedRecordingRemovesWhatItWrote)
{
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out, logs;
    const pid_t pid = startRecorder(show.path, {"--seconds", "600", out.file("show.mp4")}, logs);
    ASSERT_GT(pid, 0);
    // Interrupt once the frames flow: the text phase's animation has been loaded.
    const auto deadline = std::chrono::steady_clock::now() + seconds(300);
    while (fileBytes(logs.file("stdout.txt")).find("Chargement de:<IMAGES/tel2.zof>") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGINT);
    const RecorderRun run = finishRecorder(pid, logs, kRecordLimit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zelvanore-record: interrupted; nothing kept\n");
    EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", ".."}));
}

// ---- Fatal conditions and stop signals ----

// An object of more layers than the scene has entries: the table is full while it loads.
void writeObjectOverfillingTheTable(const ShowFolder& folder, const std::string& relative)
{
    lwo::Object object;
    for (int i = 0; i < 1100; ++i) {
        lwo::Layer layer;
        layer.index = static_cast<uint16_t>(i);
        layer.points = {{0.0f, 0.0f, 0.0f}};
        object.layers.push_back(layer);
    }
    lwo::writeFile(folder.file(relative), lwo::writeLwo2(object));
}

// With a display present the design would open its box and wait for someone to close it: the
// recorder says the design's message in one line instead, keeps nothing and ends.
TEST(RecordFatal, EachConditionIsOneLineWithStatusOneAndNoBoxEvenWithADisplay)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    struct Case {
        const char* name;
        std::function<void(const ShowFolder&)> spoil;
        std::vector<std::string> env;
        const char* message;
    };
    const Case cases[] = {
        {"configuration without its opening tag",
         [](const ShowFolder& f) {
             f.write("IMAGES/config-zelvanore.txt", configText(false, "IMAGES/ville.zof", "IMAGES/tel1.zof", "IMAGES/tel2.zof"));
         },
         {}, "Le fichier de configuration n'est pas un fichier de type Configuration pour ce VorarUraz!!"},
        {"a full object table", [](const ShowFolder& f) { writeObjectOverfillingTheTable(f, "IMAGES/ville.lwo"); }, {},
         "Saturation d'allocation d'objets"},
        {"SDL not starting", [](const ShowFolder&) {}, {"SDL_VIDEODRIVER=x11", "DISPLAY=:9999"},
         "Init Librairie SDL Impossible"},
    };
    for (const Case& c : cases) {
        ShowFolder show;
        writeRecordFixtures(show);
        c.spoil(show);
        ScratchFolder out, logs;
        const RecorderRun run =
            finishRecorder(startRecorder(show.path, {"--frames", out.file("frames"), out.file("show.mp4")}, logs, c.env),
                           logs, seconds(60));
        ASSERT_NE(run.status, -1) << c.name << ": still running after 60 s (waiting on a box?)";
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, std::string("zelvanore-record: ") + c.message + "\n") << c.name;
        EXPECT_EQ(run.out.find("[OveltTools Error]"), std::string::npos) << c.name << ": " << run.out;
        EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "frames"})) << c.name;
        EXPECT_EQ(allFiles(out.file("frames")), (std::set<std::string>{".", ".."})) << c.name;
    }
}

// A stand-in for ffmpeg that takes its input, then never finishes: the recorder waits for it
// once the show has ended. Each run adds its process id to pidFile.
std::string writeStalledEncoder(const ScratchFolder& bin, const std::string& pidFile)
{
    const std::string path = bin.file("ffmpeg");
    std::ofstream(path) << "#!/bin/sh\necho $$ >> '" << pidFile << "'\ncat <&3 >/dev/null\nexec sleep 600\n";
    chmod(path.c_str(), 0755);
    return bin.path;
}

bool waitForLog(const ScratchFolder& logs, const std::string& text, seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (fileBytes(logs.file("stdout.txt")).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// SIGINT and SIGTERM end the recorder within seconds wherever it is, remove what it wrote and
// leave no encoder running: while an object loads (here one that never arrives), while frames
// are recorded, and while the encoder finishes.
TEST(RecordStop, EachSignalEndsEveryStatePromptlyAndRemovesWhatItWrote)
{
    enum State { Loading, Recording, Encoding };
    struct Case {
        const char* name;
        State state;
        int signal;
    };
    const Case cases[] = {
        {"SIGTERM while loading", Loading, SIGTERM},     {"SIGINT while loading", Loading, SIGINT},
        {"SIGTERM while recording", Recording, SIGTERM}, {"SIGTERM while encoding", Encoding, SIGTERM},
        {"SIGINT while encoding", Encoding, SIGINT},
    };
    for (const Case& c : cases) {
        ShowFolder show;
        writeRecordFixtures(show);
        ScratchFolder out, logs, bin;
        std::vector<std::string> arguments = {"--seconds", "600", "--frames", out.file("frames"), out.file("show.mp4")};
        std::vector<std::string> env;
        std::string waitFor = "Chargement de:<IMAGES/tel2.zof>";
        const std::string encoderPid = logs.file("encoder.pid");
        if (c.state == Loading) {
            unlink(show.file("IMAGES/ville.lwo").c_str());
            ASSERT_EQ(mkfifo(show.file("IMAGES/ville.lwo").c_str(), 0644), 0);
            waitFor = " est parmis nous ";
        } else if (c.state == Encoding) {
            arguments = {"--seconds", "1", "--frames", out.file("frames"), out.file("show.mp4")};
            env = {"PATH=" + writeStalledEncoder(bin, encoderPid) + ":" + std::getenv("PATH")};
            waitFor = " nous quitte ";
        }
        const pid_t pid = startRecorder(show.path, arguments, logs, env);
        ASSERT_GT(pid, 0);
        const bool reached = waitForLog(logs, waitFor, seconds(300));
        // Past the log line the recorder may still be on its way into the wait for ffmpeg.
        if (c.state == Encoding)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, c.signal);
        const RecorderRun run = finishRecorder(pid, logs, seconds(10));
        EXPECT_TRUE(reached) << c.name;
        ASSERT_NE(run.status, -1) << c.name << ": still running 10 s after the signal";
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "zelvanore-record: interrupted; nothing kept\n") << c.name;
        EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "frames"})) << c.name;
        EXPECT_EQ(allFiles(out.file("frames")), (std::set<std::string>{".", ".."})) << c.name;
        if (c.state == Encoding) {
            std::istringstream pids(fileBytes(encoderPid));
            int encoders = 0;
            for (pid_t encoder; pids >> encoder; ++encoders) {
                const bool encoderGone = kill(encoder, 0) != 0;
                EXPECT_TRUE(encoderGone) << c.name << ": an encoder still runs";
                if (!encoderGone)
                    kill(encoder, SIGKILL);
            }
            EXPECT_GT(encoders, 0) << c.name;
        }
    }
}

// Drawing on X (SDL_VIDEODRIVER=x11, or where the off-screen driver gives no GL), the recorder
// has a display to lose: the X server ending under it ends the recording within a second as a
// stop does, the encoders ended and nothing kept, with a line naming the display.
TEST(RecordStop, LosingItsDisplayEndsTheRecordingWithinASecondKeepingNothing)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out, logs;
    const pid_t pid = startRecorder(show.path, {"--seconds", "600", "--frames", out.file("frames"), out.file("show.mp4")},
                                    logs, {"SDL_VIDEODRIVER=x11", kWithoutShaderCacheThread});
    ASSERT_GT(pid, 0);
    const bool recording = waitForLog(logs, "Chargement de:<IMAGES/tel2.zof>", seconds(300));
    std::istringstream children(childprocess::commandOutput("pgrep -P " + std::to_string(pid)));
    const std::vector<pid_t> encoders{std::istream_iterator<pid_t>(children), std::istream_iterator<pid_t>()};
    display.end();
    const RecorderRun run = finishRecorder(pid, logs, seconds(1));
    ASSERT_TRUE(recording) << run.out;
    ASSERT_NE(run.status, -1) << "still running a second after the display went away";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zelvanore-record: the X display " + display.name() + " went away; nothing kept\n");
    EXPECT_EQ(allFiles(out.path), (std::set<std::string>{".", "..", "frames"}));
    EXPECT_EQ(allFiles(out.file("frames")), (std::set<std::string>{".", ".."})) << "no frame kept";
    EXPECT_EQ(encoders.size(), 2u) << "the frames' and the music's encoders";
    for (pid_t encoder : encoders) {
        const bool encoderGone = kill(encoder, 0) != 0;
        EXPECT_TRUE(encoderGone) << "encoder " << encoder << " still runs";
        if (!encoderGone)
            kill(encoder, SIGKILL);
    }
}

// ---- Show folders made on Windows ----

// The configuration names its files with backslashes and in other letter cases than on disk,
// as the show accepts: the recorder records that folder.
TEST(RecordFolder, FilesNamedWithBackslashesOrAnotherCaseAreFoundAsTheShowFindsThem)
{
    ShowFolder show;
    writeRecordFixtures(show);
    std::string config = configText(true, "images\\VILLE.zof", "IMAGES\\Tel1.ZOF", "Images/tel2.zof");
    config.replace(config.find("'IMAGES/ville.lwo'"), 18, "'IMAGES\\Ville.LWO'");
    config.replace(config.find("'Musics/main.xm'"), 16, "'musics\\MAIN.XM'");
    show.write("IMAGES/config-zelvanore.txt", config);
    ScratchFolder out;
    const RecorderRun run = record(show.path, {"--seconds", "1", "--frames", out.file("frames")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(pngFiles(out.file("frames")).size(), 60u);
}

// ---- What the script does to the recording, and its progress ----

// The fixture's phase 1 holds frames 0-20 and phase 2 frames 21-31: any key there ends the show,
// and the remaining phases show one frame each. What is said comes before the frames concerned.
TEST(RecordScript, SaysWhichKeysAreNeverPressedAndWhenTheRecordingEnds)
{
    ShowFolder show;
    writeRecordFixtures(show);
    struct Case {
        const char* keys;
        const char* err;
        long frames;
    };
    const Case cases[] = {
        {"0.1:F1,0.2:F2,2.5:F3,5:F5",
         "zelvanore-record: never pressed, after --seconds 3: 5:F5\n"
         "zelvanore-record: 0.1:F1 ends the show in phase 1, where any key does; never pressed: 0.2:F2, 2.5:F3\n"
         "zelvanore-record: the recording will end at 0.15 s, before --seconds 3\n",
         6 + 1 + 2},
        {"0.4:space,1:F1",
         "zelvanore-record: 0.4:space ends the show in phase 2, where any key does; never pressed: 1:F1\n"
         "zelvanore-record: the recording will end at 0.433333 s, before --seconds 3\n",
         24 + 1 + 1},
        {"0.3:F1", "zelvanore-record: 0.3:F1 ends the show in phase 1, where any key does\n"
                   "zelvanore-record: the recording will end at 0.35 s, before --seconds 3\n",
         18 + 1 + 2},
        {"1:F1,2:Escape", "", 121},  // the text phase: F1 changes the music, Esc ends the show
    };
    for (const Case& c : cases) {
        ScratchFolder out;
        const RecorderRun run = record(show.path, {"--keys", c.keys, "--seconds", "3", "--frames", out.path});
        ASSERT_EQ(run.status, 0) << c.keys << ": " << run.err;
        EXPECT_EQ(run.err, c.err) << c.keys;
        EXPECT_EQ(pngFiles(out.path).size(), size_t(c.frames)) << c.keys;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", double(c.frames) / 60);
        EXPECT_EQ(lastLine(run.out), "zelvanore-record: " + std::to_string(c.frames) + " frames (" + seconds +
                                         " s) written to " + out.path + "/")
            << c.keys;
    }
}

// On a terminal one line is kept up to date (carriage return, no new line); off a terminal
// (every other test) standard error stays empty.
TEST(RecordProgress, KeepsOneLineUpToDateOnATerminal)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string terminalPath = ptsname(terminal);
    // Keeps the terminal open while the recorder starts, so that its output never meets a hang-up.
    const int keepOpen = open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
    ShowFolder show;
    writeRecordFixtures(show);
    ScratchFolder out, logs;
    std::string screen;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(terminal, buffer, sizeof buffer)) > 0)
            screen.append(buffer, size_t(n));
    });
    const pid_t pid = startRecorder(show.path, {"--seconds", "10", "--frames", out.path}, logs, {}, terminalPath);
    const RecorderRun run = finishRecorder(pid, logs, kRecordLimit);
    close(keepOpen);  // the last writer gone, the reader sees the end
    reader.join();
    close(terminal);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(screen.find("\r\033[Kzelvanore-record: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("/600 frames, "), std::string::npos) << screen;
    EXPECT_NE(screen.find("x real time, "), std::string::npos) << screen;
    EXPECT_NE(screen.find(" left"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\n'), std::string::npos) << "one line, rewritten: " << screen;
    EXPECT_TRUE(screen.size() >= 6 && screen.compare(screen.size() - 4, 4, "\r\033[K") == 0)
        << "the line is cleared at the end: " << screen;
}

}  // namespace
