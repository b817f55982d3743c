// The zofcam command: wrong arguments (usage, status 2), failures (one line, status 1, no
// output touched), written animations and previews read back by the show's own reader, and the
// end of a preview whose display goes away.
#include "tests/childprocess/childprocess.h"
#include "tests/engine/testsupport.h"
#include "tests/platform/privatedisplay.h"
#include "tests/zofcam/fixtures.h"
#include "tests/zofcam/readback.h"
#include "objreader/objreader.h"
#include "tools/lwowriter/lwowriter.h"

#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>

namespace {

using namespace zofcam;

// What one run of the command left behind, copied out of the scratch files so that it stays valid
// when the next run overwrites them.
struct CommandRun {
    // Stays -1 when the shell did not exit normally. A zofcam killed by a signal may instead show
    // as the shell's own 128 plus the signal number.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs zofcam in the given working directory (the test's own when empty).
CommandRun zofcam(const std::string& arguments, const std::string& directory = "")
{
    // Both names are fixed, so each run overwrites the last one's output. The redirections belong
    // to the command after the &&, hence they are opened after the cd: these paths and
    // ZOFCAM_BINARY must also hold from the other directory.
    const std::string out = scratchPath("cli-stdout.txt"), err = scratchPath("cli-stderr.txt");
    // The arguments go to the shell unquoted, which splits them at spaces and expands special
    // characters. Only the directory is quoted.
    const std::string command = (directory.empty() ? "" : "cd '" + directory + "' && ") + std::string(ZOFCAM_BINARY) +
                                " " + arguments + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    CommandRun run;
    // std::system gives a wait status, not an exit status: the two macros first tell whether there
    // is an exit status and then take it out.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readTextFile(out);
    run.err = readTextFile(err);
    return run;
}

// Files in the folder whose names hold zofcam's temporary mark.
int temporaryFiles(const std::string& folder)
{
    // A folder that cannot be opened counts as 0, the same as one without such files.
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            count += std::string(entry->d_name).find(".zofcam-") != std::string::npos;
        closedir(dir);
    }
    return count;
}

// The last line of the standard error, the one the command ends with.
std::string lastLine(const std::string& text)
{
    // Leaves out one closing newline, then looks for the newline before the line. For "a\nb\n" end
    // is 3, the search from index 2 finds the newline at 1, and substr(2, 1) gives "b". Without an
    // earlier newline the line starts at 0, and an empty text gives an empty line.
    std::size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
    std::size_t start = text.rfind('\n', end ? end - 1 : 0);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The pixels of a PNG file, rows from the top; empty when it does not load.
std::vector<Rgb> pngPixels(const std::string& path)
{
    // The surface is freed on each way out, the early return included. For a null pointer
    // unique_ptr does not call the deleter.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load(path.c_str()), SDL_FreeSurface);
    std::vector<Rgb> pixels;
    if (!png)
        return pixels;
    SDL_LockSurface(png.get());
    for (int y = 0; y < png->h; ++y)
        for (int x = 0; x < png->w; ++x) {
            Uint8 r, g, b;
            Uint32 value = 0;
            // Rows are pitch bytes apart, which can be more than the width times the pixel size.
            // Copying just BytesPerPixel bytes into a zeroed value reads 3-byte pixels without
            // touching the next one, and needs no alignment. The value must start at 0, or its
            // unused byte would hold rubbish.
            std::memcpy(&value, static_cast<Uint8*>(png->pixels) + y * png->pitch + x * png->format->BytesPerPixel,
                        png->format->BytesPerPixel);
            SDL_GetRGB(value, png->format, &r, &g, &b);
            pixels.push_back(Rgb{r, g, b});
        }
    SDL_UnlockSurface(png.get());
    return pixels;
}

// Counts the pixels that are not pure black: one channel above 0 is enough, however dark. An empty
// vector gives 0, so callers that expect black should know that the file loaded.
int litPixels(const std::vector<Rgb>& pixels)
{
    int lit = 0;
    for (const Rgb& p : pixels)
        lit += p.r || p.g || p.b;
    return lit;
}

// Gives each test a folder to write in and one good object in it, a single coloured box. Derived
// fixtures that override SetUp have to call this one first, since their files go into the same
// folder.
class ZofcamCommand : public testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchPath("cli");
        // The result is not checked, so a folder that is already there is used as it stands.
        mkdir(folder.c_str(), 0755);
        box = folder + "/box.lwo";
        // The box runs from (2, -1, 3) to (6, 3, 4) in the colour 240, 120, 30. The tests below
        // repeat these corners by hand for orbitCameras, and one checks the colour in a preview,
        // so a change here has to be made there too.
        writeColouredBoxes(box, {{{2, -1, 3}, {6, 3, 4}, 240, 120, 30}});
    }

    std::string folder;
    std::string box;
};

// One command line that has to be refused. The problem is held without the "zofcam: " in front and
// the newline behind, which the test adds.
struct UsageCase {
    const char* name;
    std::string arguments;
    std::string problem;  // the line before the usage text; empty when there is none
};

// Test listings name a case by its name.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the folder fixture with the parameter interface, so that a TEST_P body has both the folder
// and GetParam.
class WrongArguments : public ZofcamCommand, public testing::WithParamInterface<UsageCase> {};

TEST_P(WrongArguments, PrintTheProblemAndTheUsageAndEndWithStatusTwo)
{
    // Standard output has to stay empty and the text go to standard error. rfind with position 0
    // can only match at the start, so a result of 0 means "begins with": what follows the first
    // usage line is not compared.
    const UsageCase& c = GetParam();
    CommandRun run = zofcam(c.arguments);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    const std::string usage = "usage: zofcam orbit OBJECT OUT.zof";
    if (c.problem.empty())
        EXPECT_EQ(run.err.rfind(usage, 0), 0u) << run.err;
    else
        EXPECT_EQ(run.err.rfind("zofcam: " + c.problem + "\n" + usage, 0), 0u) << c.name << "\n" << run.err;
}

// The values sit at the edges of what is allowed: 0 seconds is the first value outside "above 0",
// and 91 degrees is one past the pole. The names a, b and c need not exist, because these cases
// expect status 2 for the arguments and not status 1 for a file that fails to open.
const UsageCase kUsageCases[] = {
    {"nothing", "", ""},
    {"unknown command", "spin a b", "unknown command spin"},
    {"one file", "orbit a", "orbit expects 2 file names"},
    {"flight without points", "flight a b", "flight expects 3 file names"},
    {"scene with three files", "scene a b c", "scene expects 2 file names"},
    {"seconds not a number", "orbit a b --seconds ten",
     "--seconds expects the length of one turn, above 0 and at most 17476 seconds"},
    {"seconds zero", "orbit a b --seconds 0", "--seconds expects the length of one turn, above 0 and at most 17476 seconds"},
    {"elevation past the pole", "orbit a b --elevation 91", "--elevation expects an angle from -90 to 90 degrees"},
    {"negative distance", "orbit a b --distance -2", "--distance expects a distance above 0"},
    {"orbit option on a scene", "scene a b --seconds 3", "--seconds belongs to the orbit command"},
    {"unknown option", "orbit a b --spin 3", "unknown option --spin"},
    {"option without value", "orbit a b --preview", "--preview expects a value"},
    {"surfaces without a preview", "scene a b --lightwave-surfaces", "--lightwave-surfaces belongs to --preview"},
};
INSTANTIATE_TEST_SUITE_P(Usage, WrongArguments, testing::ValuesIn(kUsageCases));

TEST_F(ZofcamCommand, HelpGoesToStandardOutput)
{
    // Usage that was asked for is a success: status 0 and standard output, where the same text
    // after a wrong argument goes to standard error with status 2.
    CommandRun run = zofcam("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: zofcam orbit", 0), 0u);
    EXPECT_EQ(run.err, "");
}

// One command whose arguments are well formed but whose input or output fails. Both texts are
// templates, because the folder is known only when the test runs.
struct FailureCase {
    const char* name;
    std::string arguments;  // $ stands for the test's folder
    std::string line;       // the last line on standard error
};

// Test listings name a case by its name.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string expand(std::string text, const std::string& folder)
{
    // Each round searches from the start again, so every $ is replaced, but a folder whose own
    // name held a $ would keep this loop from ending.
    for (std::size_t at; (at = text.find('$')) != std::string::npos;)
        text.replace(at, 1, folder);
    return text;
}

// Adds one broken input for each kind of failure, good inputs for the cases where something else
// has to fail, and old outputs whose text shows whether a failed run touched them.
class Failures : public ZofcamCommand, public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override
    {
        // Has to come first: it makes the folder that all the files below are written to.
        ZofcamCommand::SetUp();
        lwo::Bytes object = lwo::writeLwo2(lwo::crateSample());
        // Half of a valid object, so the file starts well and breaks off inside. The failure id
        // and position in the table below follow from this sample and this cut, and change with
        // either.
        lwo::writeFile(folder + "/cut.lwo", lwo::truncated(object, object.size() / 2));
        writeTextFile(folder + "/text.lwo", "not an object\n");
        writeTextFile(folder + "/bad-points.txt", "0 0 0 -5 0 0 0\n1 1 0 far 0 0 0\n");
        writeTextFile(folder + "/points.txt", "0 0 0 -5 0 0 0\n1 1 0 -5 0 0 0\n");
        // A scene file that is valid as far as it goes: it names an object but has no
        // CameraMotion.
        writeTextFile(folder + "/still.lws", "LWSC\n1\nLoadObject box.lwo\n");
        writeTextFile(folder + "/camera.lws", legacyScene({}, {{{0, 0, -5}, 0}}));
        // Six-number key lines (5.6) under a count of 5.x keys.
        writeTextFile(folder + "/mixed.lws", "LWSC\n2\nCameraMotion (unnamed)\n 6\n 2\n 0 0 0 0 0 0\n 1 1 0 0 0 0\n");
        // A folder in the place of an output file, for the case where everything succeeds up to
        // the writing.
        mkdir((folder + "/a-folder.zof").c_str(), 0755);
        writeTextFile(folder + "/out.zof", "the old animation\n");
        writeTextFile(folder + "/out.png", "the old preview\n");
    }
};

TEST_P(Failures, EndWithOneLineAndStatusOneLeavingTheOutputsAsTheyWere)
{
    const FailureCase& c = GetParam();
    // The same folder goes into the arguments and into the expected line, so that the paths in the
    // message match.
    CommandRun run = zofcam(expand(c.arguments, folder));
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
    // Only the last line is compared, as lines may come before it while an object loads.
    EXPECT_EQ(lastLine(run.err), expand(c.line, folder)) << c.name;
    EXPECT_EQ(readTextFile(folder + "/out.zof"), "the old animation\n") << c.name;
    EXPECT_EQ(readTextFile(folder + "/out.png"), "the old preview\n") << c.name;
    // A failed run must also clear away its unfinished file, not just leave the old output alone.
    EXPECT_EQ(temporaryFiles(folder), 0) << c.name;
}

// Each case breaks one thing and keeps the rest good, so the message can only come from that: the
// cut object of the flight comes with valid points, and the missing folder and the folder in the
// output's place come with inputs that load.
const FailureCase kFailureCases[] = {
    {"missing object", "orbit $/none.lwo $/out.zof", "zofcam: cannot open $/none.lwo: No such file or directory"},
    {"cut object", "orbit $/cut.lwo $/out.zof", "zofcam: cannot load $/cut.lwo: failId POLS failPos 366"},
    {"not an object", "orbit $/text.lwo $/out.zof",
     "zofcam: $/text.lwo is neither a LightWave object (FORM) nor a LightWave scene file (LWSC)"},
    {"bad points line", "flight $/box.lwo $/out.zof $/bad-points.txt",
     "zofcam: $/bad-points.txt: line 2: expected a number for z, found 'far'"},
    {"missing points file", "flight $/box.lwo $/out.zof $/none.txt", "zofcam: cannot open $/none.txt: No such file or directory"},
    {"flight object that does not load", "flight $/cut.lwo $/out.zof $/points.txt",
     "zofcam: cannot load $/cut.lwo: failId POLS failPos 366"},
    {"scene without camera motion", "scene $/still.lws $/out.zof", "zofcam: $/still.lws: the scene file has no camera motion"},
    {"scene that is no scene", "scene $/box.lwo $/out.zof",
     "zofcam: $/box.lwo: not a LightWave scene file (it does not start with LWSC)"},
    {"scene motion that fits no layout", "scene $/mixed.lws $/out.zof",
     "zofcam: $/mixed.lws: line 7: in the camera motion: expected the key count of channel 1"},
    {"output in a missing folder", "orbit $/box.lwo $/none/out.zof",
     "zofcam: cannot write $/none/out.zof: No such file or directory"},
    {"output over a folder", "scene $/camera.lws $/a-folder.zof", "zofcam: cannot write $/a-folder.zof: Is a directory"},
};
INSTANTIATE_TEST_SUITE_P(Commands, Failures, testing::ValuesIn(kFailureCases));

TEST_F(Failures, ACutObjectIsReportedWhereTheObjectReaderStopped)
{
    // Calls the object reader directly on the same cut file. This ties the POLS and 366 of the
    // table to what the reader reports, so that the command is seen to pass them on unchanged.
    // GetParam must not be used here, since a TEST_F has no parameter.
    std::uint32_t failId = 0;
    int failPos = 0;
    ASSERT_EQ(loadObject((folder + "/cut.lwo").c_str(), &failId, &failPos), nullptr);
    EXPECT_EQ(failId, modelId("POLS"));
    EXPECT_EQ(failPos, 366);
}

// For runs that write an animation. A test runs the command, computes the cameras it expects in
// its own process with zofcam's functions, and hands both to expectReadBack.
class Written : public ZofcamCommand {
protected:
    void SetUp() override
    {
        ZofcamCommand::SetUp();
        openTestWindow();
    }

    // The written file read by the show's reader matches the tool's own path, entry for entry.
    void expectReadBack(const std::string& file, const std::vector<LightWaveCamera>& cameras)
    {
        CameraPath path;
        std::string error;
        // An ASSERT in a helper leaves only the helper: the test that called it is marked as
        // failed but runs on.
        ASSERT_TRUE(cameraPath(cameras, path, error)) << error;
        Scene scene;
        std::vector<MotionKey> keys = readBack(scene, file);
        // Has to hold before the loop, which uses the index of a key for both lists.
        ASSERT_EQ(keys.size(), path.size()) << file;
        for (std::size_t i = 0; i < keys.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                // Compared exactly, with no tolerance: the numbers in the file need enough digits
                // to come back as the very same values.
                ASSERT_EQ(keys[i].position[c], path[i].position[c]) << file << " entry " << i;
                ASSERT_EQ(keys[i].angles[c], path[i].angles[c]) << file << " entry " << i;
            }
    }
};

TEST_F(Written, OrbitWithItsOptionsAndAPreview)
{
    // Without the command word the path of the box stands in its place, which is a usage error, so
    // nothing is written by this run.
    CommandRun run = zofcam(box + " " + folder + "/orbit.zof --seconds 2.5 --elevation -15 --distance 12 --preview " + folder +
                     "/orbit.png");
    EXPECT_EQ(run.status, 2);  // the command word comes first
    run = zofcam("orbit " + box + " " + folder + "/orbit.zof --seconds 2.5 --elevation -15 --distance 12 --preview " +
                 folder + "/orbit.png");
    ASSERT_EQ(run.status, 0) << run.err;
    // 2.5 seconds at 60 frames a second make 150 frames.
    EXPECT_NE(run.out.find("zofcam: wrote " + folder + "/orbit.zof (150 frames at 60 frames a second)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("zofcam: wrote " + folder + "/orbit.png (frame 0)\n"), std::string::npos) << run.out;
    EXPECT_EQ(temporaryFiles(folder), 0);

    // The same three values as on the command line. The corners given to orbitCameras are those of
    // the fixture's box.
    OrbitOptions options;
    options.seconds = 2.5;
    options.elevation = -15;
    options.distance = 12;
    expectReadBack(folder + "/orbit.zof", orbitCameras({{2, -1, 3}, {6, 3, 4}}, options));

    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load((folder + "/orbit.png").c_str()), SDL_FreeSurface);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->w, 640);
    ASSERT_EQ(png->h, 480);
    SDL_LockSurface(png.get());
    // Reads through the surface's memory, so it may be called only between the lock and the
    // unlock.
    auto pixel = [&](int x, int y) {
        Uint8 r, g, b;
        Uint32 value = 0;
        std::memcpy(&value, static_cast<Uint8*>(png->pixels) + y * png->pitch + x * png->format->BytesPerPixel,
                    png->format->BytesPerPixel);
        SDL_GetRGB(value, png->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    // (320, 240) is the middle of the 640 x 480 picture, where the box has to appear in its own
    // red and green, give or take 3. The corner at (2, 2) has to show the black background.
    EXPECT_NEAR(pixel(320, 240).r, 240, 3);
    EXPECT_NEAR(pixel(320, 240).g, 120, 3);
    EXPECT_EQ(pixel(2, 2).r, 0);
    SDL_UnlockSurface(png.get());
}

TEST_F(Written, OrbitReplacesAnEarlierFileWhole)
{
    // Much longer than the new animation, so that writing over the old file without cutting it
    // would leave a tail of x. No word of the format has an x in it, which lets the last check
    // look for one.
    writeTextFile(folder + "/again.zof", std::string(500000, 'x'));
    ASSERT_EQ(zofcam("orbit " + box + " " + folder + "/again.zof --seconds 1").status, 0);
    OrbitOptions options;
    options.seconds = 1;
    expectReadBack(folder + "/again.zof", orbitCameras({{2, -1, 3}, {6, 3, 4}}, options));
    EXPECT_EQ(readTextFile(folder + "/again.zof").find('x'), std::string::npos);
}

TEST_F(Written, OrbitAroundTheObjectsOfASceneFile)
{
    const std::string other = folder + "/other.lwo";
    writeColouredBoxes(other, {{{-8, 0, 0}, {-7, 1, 1}, 20, 200, 20}});
    // Both layouts: "LoadObject" (5.x) and "LoadObjectLayer" with item ids (6.x and later).
    writeTextFile(folder + "/objects.lws", legacyScene({box, other}, {{{0, 0, -5}, 0}}));
    writeTextFile(folder + "/layers.lws", channelScene({box, other}, restingChannels(0, 0, -5)));
    OrbitOptions options;
    options.seconds = 1;
    for (const char* scene : {"objects", "layers"}) {
        SCOPED_TRACE(scene);
        const std::string zof = folder + "/" + scene + ".zof";
        CommandRun run = zofcam("orbit " + folder + "/" + scene + ".lws " + zof + " --seconds 1");
        ASSERT_EQ(run.status, 0) << run.err;
        // The orbit goes around all objects together: (-8, 0, 0) to (-7, 1, 1) joined with (2, -1,
        // 3) to (6, 3, 4) gives (-8, -1, 0) to (6, 3, 4). The scene's own camera has no part in
        // it.
        expectReadBack(zof, orbitCameras({{-8, -1, 0}, {6, 3, 4}}, options));
    }
}

// An object saved as LWO3 goes through the same reader, alone and named by a scene's
// LoadObjectLayer: its orbit is the LWO2 twin's, and so is its preview, to the byte.
TEST_F(Written, AnLwo3ObjectAloneOrInASceneOrbitsAsItsLwo2Twin)
{
    const std::string twin = folder + "/box3.lwo";
    writeColouredBoxes(twin, {{{2, -1, 3}, {6, 3, 4}, 240, 120, 30}}, true);
    writeTextFile(folder + "/layers3.lws", channelScene({twin}, restingChannels(0, 0, 0)));
    // The preview of the LWO2 box is the reference for both rounds of the loop.
    ASSERT_EQ(zofcam("orbit " + box + " " + folder + "/lwo2.zof --seconds 1 --preview " + folder + "/lwo2.png").status, 0);
    OrbitOptions options;
    options.seconds = 1;
    for (const std::string& object : {twin, folder + "/layers3.lws"}) {
        SCOPED_TRACE(object);
        CommandRun run = zofcam("orbit " + object + " " + folder + "/lwo3.zof --seconds 1 --preview " + folder + "/lwo3.png");
        ASSERT_EQ(run.status, 0) << run.err;
        expectReadBack(folder + "/lwo3.zof", orbitCameras({{2, -1, 3}, {6, 3, 4}}, options));
        // A plain == inside EXPECT_TRUE, so that a difference does not print two whole PNG files.
        EXPECT_TRUE(readTextFile(folder + "/lwo3.png") == readTextFile(folder + "/lwo2.png"));
    }
}

TEST_F(Written, APreviewWithoutObjectsSaysSo)
{
    writeTextFile(folder + "/camera-only.lws", legacyScene({}, {{{0, 0, -5}, 0}}));
    CommandRun run = zofcam("scene " + folder + "/camera-only.lws " + folder + "/camera-only.zof --preview " + folder +
                            "/camera-only.png");
    // An empty preview is a warning and not a failure: the status is 0 and both files are asked
    // for as usual.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "zofcam: warning: the preview shows no object: the show's engine loaded none from " + folder +
                           "/camera-only.lws\n");
    // A resting camera still gets a key for every frame. 121 keys are 2 seconds at 60 frames a
    // second with both ends counted: 2 * 60 + 1.
    expectReadBack(folder + "/camera-only.zof", std::vector<LightWaveCamera>(121, LightWaveCamera{{0, 0, -5}, 0, 0, 0}));
}

TEST_F(Written, APreviewThatCannotBeWrittenLeavesTheAnimationWritten)
{
    writeTextFile(folder + "/kept.zof", "the old animation\n");
    // The animation's folder exists and the preview's does not. The animation is finished before
    // the preview is tried, so it replaces the old file and is reported although the command ends
    // with status 1.
    CommandRun run = zofcam("orbit " + box + " " + folder + "/kept.zof --seconds 1 --preview " + folder + "/none/kept.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lastLine(run.err), "zofcam: cannot write " + folder + "/none/kept.png: No such file or directory");
    EXPECT_NE(run.out.find("zofcam: wrote " + folder + "/kept.zof (60 frames at 60 frames a second)\n"), std::string::npos)
        << run.out;
    OrbitOptions options;
    options.seconds = 1;
    expectReadBack(folder + "/kept.zof", orbitCameras({{2, -1, 3}, {6, 3, 4}}, options));
    EXPECT_EQ(temporaryFiles(folder), 0);
}

// The X server ending under the preview's window ends zofcam within a second, with a line naming
// the display and status 1, and no preview written. The preview is held while the server ends: its
// window open and its object read, it waits in the load of the object's image, a FIFO that gets its
// writer only then (and the image itself in its place for the opens after).
TEST_F(Written, APreviewWhoseDisplayGoesAwayEndsWithinASecond)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    const std::string object = folder + "/held.lwo";
    writeColouredBoxes(object, {{{-1, -1, -1}, {1, 1, 1}, 200, 80, 40}});
    const std::string image = object + "-0.bmp";
    // The real image is kept under another name, to be put back once the load is held at the FIFO.
    ASSERT_EQ(rename(image.c_str(), (image + ".aside").c_str()), 0);
    ASSERT_EQ(mkfifo(image.c_str(), 0644), 0);
    const std::string out = scratchPath("held-stdout.txt");
    const std::string err = scratchPath("held-stderr.txt");
    // Started in the background, because the zofcam helper above returns only after the command
    // has ended, and the display has to end while it runs.
    const pid_t pid = childprocess::start({{ZOFCAM_BINARY, "orbit", object, folder + "/held.zof", "--preview", folder + "/held.png"},
                                           childprocess::testEnvironment({kWithoutShaderCacheThread}), folder, out, err});
    ASSERT_GT(pid, 0);
    // The engine's line comes once the window is open and the object read: its image is next.
    const bool loaded = childprocess::waitUntil(pid, [&] {
        return readTextFile(out).find("held.lwo Chargement ok") != std::string::npos;
    }, std::chrono::seconds(60));
    display.end();
    // Opening for writing succeeds once the load waits on the FIFO; while this end is open, a
    // second open of it does not wait either, and closing it gives the reads their end.
    int writer = -1;
    // With O_NONBLOCK the open fails while nobody reads the FIFO, so it is tried again until the
    // load has opened its end. A blocking open would hang the test itself if the load never came.
    const bool held = childprocess::waitUntil(pid, [&] { return (writer = open(image.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                                              std::chrono::seconds(60));
    // The rename puts the image in the FIFO's place in one step, before the writer is closed. The
    // FIFO lives on for those who have it open, while each later open finds the ordinary file and
    // cannot block.
    rename((image + ".aside").c_str(), image.c_str());
    if (writer >= 0)
        close(writer);
    // The second is counted from the release of the load, not from the end of the display.
    const childprocess::End end = childprocess::waitFor(pid, std::chrono::seconds(1));
    // The checks wait until here on purpose of order: an ASSERT that returned earlier would leave
    // the load blocked in a FIFO without a writer.
    ASSERT_TRUE(loaded) << readTextFile(out) << readTextFile(err);
    EXPECT_TRUE(held) << readTextFile(err);
    ASSERT_TRUE(end.ended) << "still running a second after the display went away";
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(lastLine(readTextFile(err)), "zofcam: the X display " + display.name() + " went away");
    EXPECT_NE(access((folder + "/held.png").c_str(), F_OK), 0) << "no preview";
    EXPECT_EQ(temporaryFiles(folder), 0);
}

// An object without images: the design draws none of its surfaces, the LightWave surface mode
// draws them all. The preview takes the mode of the show folder it runs in, or the option's.
TEST_F(Written, APreviewDrawsTheSurfacesAsTheShowFolderSaysAndSaysWhyItIsEmpty)
{
    lwo::Object object;
    lwo::Layer layer;
    // The polygons refer to their surface by tag and the surface is found by its name, so "Grey"
    // has to be the same here and in the surface below.
    lwo::addBox(layer, {-1, -1, -1}, {1, 1, 1}, lwo::tagIndex(object, "Grey"));
    object.layers.push_back(layer);
    object.surfaces.push_back(lwo::plainSurface("Grey", {0.8f, 0.8f, 0.8f}));
    // Three show folders with the same object: one whose configuration turns the surfaces on, one
    // that turns them off, and one without a configuration.
    const std::string on = folder + "/on", off = folder + "/off", plain = folder + "/plain";
    for (const std::string& show : {on, off, plain}) {
        mkdir(show.c_str(), 0755);
        mkdir((show + "/IMAGES").c_str(), 0755);
        lwo::writeFile(show + "/IMAGES/grey.lwo", lwo::writeLwo2(object));
    }
    writeTextFile(on + "/IMAGES/config-zelvanore.txt", "<Zelvanore_config_file>\n<lightwave_surfaces> ON\n<end>\n");
    // Another letter case, as the show finds it.
    writeTextFile(off + "/IMAGES/CONFIG-Zelvanore.TXT", "<Zelvanore_config_file>\n<lightwave_surfaces> OFF\n<end>\n");
    const std::string why =
        "zofcam: warning: the preview is black: no surface of IMAGES/grey.lwo has an image the show could load, and the "
        "show draws only surfaces with an image (texture paths are relative to the working directory); "
        "--lightwave-surfaces, or <lightwave_surfaces> ON in the show folder's configuration, draws every surface\n";
    const std::string drawsOwn =
        "zofcam: the preview draws the objects' own surfaces, as this show folder's <lightwave_surfaces> ON asks\n";
    // What a run in one of the folders has to give. The field drawn is about the picture, and
    // saysMode about the line on standard output that names the folder's setting as the reason.
    struct Case {
        std::string directory;
        const char* option;
        bool drawn;
        std::string err;
        bool saysMode;
    };
    // The option wins over a folder that says OFF or nothing. The line about the mode is expected
    // only where the folder's own setting decided, so the two runs with the option have neither
    // that line nor a warning.
    const Case cases[] = {
        {plain, "", false, why, false},
        {off, "", false, why, false},
        {on, "", true, "", true},
        {plain, " --lightwave-surfaces", true, "", false},
        {off, " --lightwave-surfaces", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + c.option);
        // Two of the folders are used twice. Without this a run that wrote no preview could pass
        // on the picture of the earlier one.
        std::remove((c.directory + "/grey.png").c_str());
        // The paths are relative, so the run has to start in the show folder, where its
        // configuration is found too.
        CommandRun run = zofcam(std::string("orbit IMAGES/grey.lwo grey.zof --seconds 1 --preview grey.png") + c.option,
                                c.directory);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out.find(drawsOwn) != std::string::npos, c.saysMode) << run.out;
        const std::vector<Rgb> pixels = pngPixels(c.directory + "/grey.png");
        // A PNG that is missing or does not load gives no pixels and stops here, before an empty
        // list could pass as a black picture.
        ASSERT_EQ(pixels.size(), 640u * 480);
        // Drawn means that more than a twentieth of the 307200 pixels are lit, which is 15360, so
        // a few stray pixels are not enough.
        if (c.drawn)
            EXPECT_GT(litPixels(pixels), 640 * 480 / 20);
        else
            EXPECT_EQ(litPixels(pixels), 0);
    }
}

TEST_F(Written, APreviewOfAnObjectOutOfViewSaysSo)
{
    // The camera looks along +Z from z = -5: the box lies behind it.
    writeTextFile(folder + "/behind.lws", legacyScene({box}, {{{0, 0, 10}, 0}}));
    // The one key puts the camera at z = 10 without rotation, while the box ends at z = 4. Looking
    // along +Z, the camera has it at its back.
    CommandRun run = zofcam("scene " + folder + "/behind.lws " + folder + "/behind.zof --preview " + folder + "/behind.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "zofcam: warning: the preview is black: nothing of " + folder +
                           "/behind.lws lies in the camera's view at frame 0 (or between its near and far planes), or "
                           "what lies there is black\n");
    EXPECT_EQ(litPixels(pngPixels(folder + "/behind.png")), 0);
}

TEST_F(Written, FlightThroughItsPoints)
{
    const std::string points = "# time x y z look-at\n0 0 2 -20 4 1 3\n1.5 12 4 -6 4 1 3\n3 4 8 12 4 1 3\n";
    writeTextFile(folder + "/flight.txt", points);
    CommandRun run = zofcam("flight " + box + " " + folder + "/flight.zof " + folder + "/flight.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<FlightPoint> read;
    std::string error;
    // The expected cameras come from the same text, read here by readFlightPoints, so the
    // comparison covers the way from the points to the written file.
    ASSERT_TRUE(readFlightPoints(points, read, error));
    expectReadBack(folder + "/flight.zof", flightCameras(read));
}

TEST_F(Written, SceneCameraWithItsWarnings)
{
    // ParentObject 1 is accepted without a word, while TargetObject 3 fits no item of a scene with
    // one object. The whole of standard error is compared, so a second warning would fail the
    // test. The line number in it depends on the lines legacyScene writes.
    const std::string text = legacyScene({"box.lwo"}, {{{0, 0, -8}, 0}, {{4, 0, -8, 30}, 30}}, "FirstFrame 0\nLastFrame 45\n",
                                         "ParentObject 1\nTargetObject 3\n");
    writeTextFile(folder + "/camera.lws", text);
    CommandRun run = zofcam("scene " + folder + "/camera.lws " + folder + "/scene.zof");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "zofcam: warning: line 17: TargetObject 3 of the camera names no item of the scene; it keeps its own "
                       "rotation\n");
    SceneCamera camera;
    std::vector<LightWaveCamera> cameras;
    std::string error;
    ASSERT_TRUE(readSceneCamera(text, camera, error));
    ASSERT_TRUE(sceneCameras(camera, cameras, error));
    // The scene runs from frame 0 to 45 and gives 2 * 45 + 1 = 91 cameras: two for each step of a
    // scene frame, with both ends counted.
    ASSERT_EQ(cameras.size(), 91u);
    expectReadBack(folder + "/scene.zof", cameras);
}

TEST_F(Written, AFivePointSixSceneGivesTheCameraOfTheSameSceneSavedBySixPointX)
{
    // Channels 0, 3 and 5 get keys and shapes of their own, so the six no longer fit one shared
    // list of keys and each has to be read by itself.
    std::vector<Channel> channels = restingChannels(1, 2, -9, 10, -5, 3);
    channels[0].keys.push_back({4, 1.5});
    channels[3].keys.push_back({1.2, 2, lws::kShapeLinear});
    channels[5].keys = {{0.1, 0.5, lws::kShapeStepped}, {-0.3, 1}};
    writeTextFile(folder + "/five-six.lws", perChannelScene({"box.lwo"}, channels));
    writeTextFile(folder + "/six.lws", channelScene({"box.lwo"}, channels));
    for (const char* scene : {"five-six", "six"}) {
        CommandRun run = zofcam(std::string("scene ") + folder + "/" + scene + ".lws " + folder + "/" + scene + ".zof");
        ASSERT_EQ(run.status, 0) << scene << "\n" << run.err;
    }
    // The same words, and the same numbers but for the last digits: 5.6 holds degrees and 6.x
    // radians, each to the digits a file writes.
    const std::string written = readTextFile(folder + "/five-six.zof");
    // The files are compared word by word, which leaves spacing and line breaks out of it.
    std::istringstream fiveSix(written), six(readTextFile(folder + "/six.zof"));
    std::string a, b;
    int numbers = 0;
    while (fiveSix >> a) {
        ASSERT_TRUE(six >> b);
        char* end = nullptr;
        double x = std::strtod(a.c_str(), &end);
        // strtod stops at the first character that is not part of a number. A word it does not use
        // up, such as <keyframe>, is text and has to be the same in both files.
        if (*end != '\0' || a.empty()) {
            EXPECT_EQ(a, b);
            continue;
        }
        EXPECT_NEAR(x, std::strtod(b.c_str(), nullptr), 1e-5) << "number " << numbers;
        ++numbers;
    }
    // The loop ends with the words of the first file, so one more read has to fail, or the second
    // file is longer.
    EXPECT_FALSE(six >> b);
    // 2 + 121 * 7 is 849. The count guards against two files that agree only because both lack
    // keys.
    EXPECT_EQ(numbers, 2 + 121 * 7);  // version, speed, and per key its frame, position and angles
    // And that camera moves: its last key is not its first.
    EXPECT_NE(written.substr(written.find("<pos>"), 60), written.substr(written.rfind("<pos>"), 60));
}

TEST_F(Written, TheFileSelectsTheCameraAndGivesOneKeyAFrame)
{
    // 0.05 seconds at 60 frames a second are 3 frames, numbered 0 to 2: key 2 has to be there and
    // key 3 must not.
    ASSERT_EQ(zofcam("orbit " + box + " " + folder + "/plain.zof --seconds 0.05").status, 0);
    const std::string text = readTextFile(folder + "/plain.zof");
    EXPECT_EQ(text.rfind("Zuno_Object_File\nVersion 3\n<anim_speed> 60\n<name_selection> 'camera'\n<keyframe> 0\n<pos> ", 0),
              0u)
        << text;
    EXPECT_NE(text.find("<keyframe> 2\n"), std::string::npos);
    EXPECT_EQ(text.find("<keyframe> 3\n"), std::string::npos);
    EXPECT_EQ(text.find("<end>"), std::string::npos);
}

}  // namespace
