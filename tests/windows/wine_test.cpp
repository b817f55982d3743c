// The Windows programs under wine, after tools/build-windows.sh: what the zip holds, the show
// on the demo (its three phases, F2, Esc, the music, frames against the Linux show's), the
// design's box for a configuration without its opening tag, and makedemo.exe and lwinfo.exe
// against their Linux twins.
#include "tests/childprocess/childprocess.h"
#include "tests/demo/demoframes.h"
#include "tests/e2e/showharness.h"
#include "tests/music/musicfixtures.h"
#include "tests/platform/privatedisplay.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

const std::string kWindowsBuild = ZELVA_WINDOWS_BUILD;
const std::string kWine = "/usr/lib/wine/wine64";

std::string withoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A program under wine (or any program), its output in files; killed at the end of the test.
struct Program {
    pid_t pid = -1;
    int status = -1;  // exit status, 1000 + the signal that ended it, or -1 while it runs

    Program(const std::string& folder, const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& output)
        : pid(childprocess::start({argv, childprocess::testEnvironment(extraEnv), folder, output, output + ".err"}))
    {
    }
    ~Program()
    {
        if (running())
            childprocess::kill(pid);
    }
    bool running()
    {
        if (pid <= 0 || status != -1)
            return false;
        childprocess::End end;
        if (!childprocess::poll(pid, &end))
            return true;
        status = end.exited ? end.status : 1000 + end.status;
        return false;
    }
    // The exit status, or -1 when the program still runs after limit.
    int wait(seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return status;
    }
};

std::vector<std::string> wineEnvironment()
{
    return {"WINEPREFIX=" + kWindowsBuild + "/wineprefix", "WINEDEBUG=-all", "LIBGL_ALWAYS_SOFTWARE=1"};
}

// Runs a console program under wine to its end; its standard output, or "" after a minute.
std::string runUnderWine(const std::string& folder, const std::vector<std::string>& args, int* status)
{
    std::vector<std::string> argv = {kWine};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string output = folder + "/.wine-output";
    Program program(folder, argv, wineEnvironment(), output);
    *status = program.wait(seconds(60));
    return *status == -1 ? "" : fileBytes(output);
}

std::string runNative(const std::string& folder, const std::vector<std::string>& argv, int* status)
{
    const std::string output = folder + "/.native-output";
    Program program(folder, argv, {}, output);
    *status = program.wait(seconds(60));
    return fileBytes(output);
}

// The first visible window whose name or class matches pattern, waiting up to limit.
std::string findWindow(const std::string& how, const std::string& pattern, Program& program, seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
        const std::string out = childprocess::commandOutput("xdotool search --onlyvisible " + how + " " + shellQuoted(pattern) +
                                              " 2>/dev/null | head -n 1");
        if (!out.empty())
            return out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// Wine takes real key events only (not those sent to a window), and only in the window it holds
// active. With no window manager, a click in the window activates it, as it would for a user
// (the show ignores the mouse); the key then goes through the X server's test extension once
// the window has the focus.
void pressKeyIn(const std::string& window, const std::string& key)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (childprocess::commandOutput("xdotool getwindowfocus 2>/dev/null") == window + "\n")
            break;
        std::system(("xdotool mousemove --window " + window + " 20 20 click 1 >/dev/null 2>&1; xdotool windowfocus " +
                     window + " >/dev/null 2>&1").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::system(("xdotool key " + key + " >/dev/null 2>&1").c_str());
}

size_t lineCount(const std::string& path)
{
    const std::string text = fileBytes(path);
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

bool waitForLines(const std::string& path, size_t count, Program& program, seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
        if (lineCount(path) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return lineCount(path) >= count;
}

class WindowsPrograms : public testing::Test {
protected:
    // The zip unpacked once, and a wine prefix set up once, for every test of the suite.
    static void SetUpTestSuite()
    {
        unpacked = new ShowFolder();
        zipListing = childprocess::commandOutput("unzip -Z1 " + shellQuoted(kWindowsBuild + "/zelvanore-win64.zip"));
        std::system(("unzip -q -o " + shellQuoted(kWindowsBuild + "/zelvanore-win64.zip") + " -d " + shellQuoted(unpacked->path))
                        .c_str());
        disk = unpacked->path + "/zelvanore-win64";
        if (access((kWindowsBuild + "/wineprefix/system.reg").c_str(), F_OK) != 0) {
            Program boot(kWindowsBuild, {kWine, "wineboot", "-i"}, wineEnvironment(), kWindowsBuild + "/wineboot.log");
            boot.wait(seconds(180));
        }
    }
    static void TearDownTestSuite()
    {
        delete unpacked;
        unpacked = nullptr;
    }

    static ShowFolder* unpacked;
    static std::string zipListing;
    static std::string disk;
    PrivateDisplay display;
};

ShowFolder* WindowsPrograms::unpacked = nullptr;
std::string WindowsPrograms::zipListing;
std::string WindowsPrograms::disk;

TEST_F(WindowsPrograms, TheZipHoldsTheProgramsTheDemoAReadmeAndTheLicenses)
{
    for (const char* entry : {"zelvanore.exe", "makedemo.exe", "lwinfo.exe", "zofcam.exe", "lwosample.exe",
                              "zelvanore-pack.exe", "README.txt",
                              "IMAGES/config-zelvanore.txt", "IMAGES/Font.bmp", "Musics/main.xm", "licenses/SDL2.txt",
                              "licenses/SDL2_image.txt", "licenses/libpng.txt", "licenses/zlib.txt",
                              "licenses/libopenmpt.txt", "licenses/GLU.txt"})
        EXPECT_NE(zipListing.find("zelvanore-win64/" + std::string(entry) + "\n"), std::string::npos) << entry;

    const std::string readme = fileBytes(disk + "/README.txt");
    ASSERT_GT(readme.size(), 500u);
    size_t bareLineFeeds = 0;
    for (size_t i = 0; i < readme.size(); ++i)
        bareLineFeeds += readme[i] == '\n' && (i == 0 || readme[i - 1] != '\r');
    EXPECT_EQ(bareLineFeeds, 0u) << "README.txt must end its lines with CR LF";

    // Every DLL a program imports is part of Windows: the zip ships none, so none may be missing.
    const std::set<std::string> windowsDlls = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "OPENGL32.dll", "GLU32.dll",
                                               "WINMM.dll", "IMM32.dll", "ole32.dll", "OLEAUT32.dll", "SHELL32.dll",
                                               "SETUPAPI.dll", "VERSION.dll", "msvcrt.dll", "ADVAPI32.dll",
                                               "CFGMGR32.dll"};
    for (const char* exe : {"zelvanore.exe", "makedemo.exe", "lwinfo.exe", "zofcam.exe", "lwosample.exe", "zelvanore-pack.exe"}) {
        std::istringstream imports(
            childprocess::commandOutput("x86_64-w64-mingw32-objdump -p " + shellQuoted(disk + "/" + exe) + " | sed -n 's/.*DLL Name: //p'"));
        int count = 0;
        for (std::string dll; std::getline(imports, dll); ++count)
            EXPECT_TRUE(windowsDlls.count(dll) || dll.rfind("api-ms-win-", 0) == 0) << exe << " imports " << dll;
        EXPECT_GT(count, 0) << exe;
    }

    // The demo beside the show is the Linux makedemo's.
    ShowFolder linux;
    int status = -1;
    runNative(linux.path, {MAKEDEMO_BINARY, "demo"}, &status);
    ASSERT_EQ(status, 0);
    for (const char* file : {"IMAGES/config-zelvanore.txt", "IMAGES/ville-zelvanore.lwo", "IMAGES/telephone2.lwo",
                             "IMAGES/Font.bmp", "Musics/main.xm", "Musics/mod2.xm"})
        EXPECT_TRUE(fileBytes(disk + "/" + file) == fileBytes(linux.path + "/demo/" + file)) << file;
}

TEST_F(WindowsPrograms, MakedemoWritesTheSameBytesAsOnLinux)
{
    ShowFolder work;
    int windowsStatus = -1;
    int linuxStatus = -1;
    runUnderWine(work.path, {disk + "/makedemo.exe", "windows"}, &windowsStatus);
    runNative(work.path, {MAKEDEMO_BINARY, "linux"}, &linuxStatus);
    ASSERT_EQ(windowsStatus, 0);
    ASSERT_EQ(linuxStatus, 0);
    const std::string listing = childprocess::commandOutput("cd " + shellQuoted(work.path + "/linux") + " && find . -type f | sort");
    EXPECT_GT(std::count(listing.begin(), listing.end(), '\n'), 20) << listing;
    EXPECT_EQ(childprocess::commandOutput("cd " + shellQuoted(work.path + "/windows") + " && find . -type f | sort"), listing);
    EXPECT_EQ(childprocess::commandOutput("diff -r -q " + shellQuoted(work.path + "/windows") + " " + shellQuoted(work.path + "/linux")), "");
}

TEST_F(WindowsPrograms, LwinfoPrintsTheSameTextAsOnLinux)
{
    int status = -1;
    runNative(disk, {LWOSAMPLE_BINARY, "crate.lwo"}, &status);
    ASSERT_EQ(status, 0);
    runNative(disk, {LWOSAMPLE_BINARY, "--lwo3", "crate-lwo3.lwo"}, &status);
    ASSERT_EQ(status, 0);
    const std::vector<std::vector<std::string>> cases = {
        {"IMAGES/ville-zelvanore.lwo"},          {"--json", "IMAGES/telephone2.lwo"},
        {"--polygons", "crate.lwo"},             {"--json", "--polygons", "crate.lwo"},
        {"--lightwave-surfaces", "crate.lwo"},   {"IMAGES/absent.lwo"},
        {"IMAGES/config-zelvanore.txt"},         {"--polygons", "crate-lwo3.lwo"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> windowsArgs = {disk + "/lwinfo.exe"};
        std::vector<std::string> linuxArgs = {LWINFO_BINARY};
        windowsArgs.insert(windowsArgs.end(), args.begin(), args.end());
        linuxArgs.insert(linuxArgs.end(), args.begin(), args.end());
        int windowsStatus = -1;
        int linuxStatus = -1;
        const std::string windows = runUnderWine(disk, windowsArgs, &windowsStatus);
        const std::string linux = runNative(disk, linuxArgs, &linuxStatus);
        const std::string name = args.back() + " " + args.front();
        EXPECT_EQ(windowsStatus, linuxStatus) << name;
        EXPECT_EQ(withoutCarriageReturns(windows), linux) << name;
        if (linuxStatus == 0) {
            EXPECT_GT(linux.size(), 100u) << name;
        }
    }
}

// The same words, and numbers within a millionth of each other's size (or 1e-6 of a unit): the C
// libraries of the two systems round sin and cos apart in the last bit, which shows in the digits
// of poses near zero.
bool sameAnimation(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    while (true) {
        const bool moreLeft = bool(left >> x);
        const bool moreRight = bool(right >> y);
        if (moreLeft != moreRight)
            return false;
        if (!moreLeft)
            return true;
        char* endX = nullptr;
        char* endY = nullptr;
        const double u = std::strtod(x.c_str(), &endX);
        const double v = std::strtod(y.c_str(), &endY);
        const bool numbers = *endX == '\0' && *endY == '\0' && endX != x.c_str() && endY != y.c_str();
        if (!numbers ? x != y : std::fabs(u - v) > 1e-6 * std::max(1.0, std::fabs(u)))
            return false;
    }
}

// zofcam.exe writes the animation zofcam writes on Linux, and a preview the show's renderer drew.
TEST_F(WindowsPrograms, ZofcamWritesTheSameAnimationAsOnLinux)
{
    ShowFolder work;
    ASSERT_EQ(std::system(("cp -r " + shellQuoted(disk) + "/IMAGES " + shellQuoted(work.path)).c_str()), 0);
    work.write("points.txt", "0 0 5 30 0 0 0\n2.5 20 8 10 0 2 0\n5 0 3 -25 0 0 0\n");
    const std::vector<std::vector<std::string>> cases = {
        {"orbit", "IMAGES/telephone2.lwo", "orbit.zof", "--seconds", "4", "--elevation", "25"},
        {"flight", "IMAGES/telephone2.lwo", "flight.zof", "points.txt"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> windowsArgs = {disk + "/zofcam.exe"};
        windowsArgs.insert(windowsArgs.end(), args.begin(), args.end());
        windowsArgs[3] = "windows-" + args[2];
        std::vector<std::string> linuxArgs = {ZOFCAM_BINARY};
        linuxArgs.insert(linuxArgs.end(), args.begin(), args.end());
        int windowsStatus = -1;
        int linuxStatus = -1;
        runUnderWine(work.path, windowsArgs, &windowsStatus);
        runNative(work.path, linuxArgs, &linuxStatus);
        EXPECT_EQ(windowsStatus, 0) << args[0];
        ASSERT_EQ(linuxStatus, 0) << args[0];
        const std::string linux = fileBytes(work.file(args[2]));
        EXPECT_GT(std::count(linux.begin(), linux.end(), '\n'), 20) << args[0];
        EXPECT_TRUE(sameAnimation(fileBytes(work.file("windows-" + args[2])), linux)) << args[0];
    }
    int status = -1;
    runUnderWine(work.path, {disk + "/zofcam.exe", "orbit", "IMAGES/telephone2.lwo", "preview.zof", "--preview", "preview.png"},
                 &status);
    EXPECT_EQ(status, 0);
    EXPECT_GT(fileBytes(work.file("preview.png")).size(), 1000u);
}

// The show with a frame probe on the demo: the frames of each phase against the Linux show's,
// F2 in the text phase, Esc, the log beside the program and the music the disk driver wrote.
TEST_F(WindowsPrograms, TheShowPlaysTheDemoLikeTheLinuxShow)
{
    ShowFolder run;
    ASSERT_EQ(std::system(("cp -r " + shellQuoted(disk) + "/. " + shellQuoted(run.path)).c_str()), 0);
    ASSERT_EQ(std::system(("cp " + shellQuoted(kWindowsBuild + "/zelvanore-probe.exe") + " " + shellQuoted(run.path)).c_str()), 0);
    const std::string frames = std::to_string(kCityFrame) + "," + std::to_string(kPhoneFrame) + "," +
                               std::to_string(kTextFrame);
    std::vector<std::string> env = wineEnvironment();
    env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=audio.raw", "ZELVA_PROBE_LOG=" + run.file("probe.txt"),
                           "ZELVA_PROBE_DIR=" + run.path, "ZELVA_PROBE_CAPTURE=" + frames});
    Program show(run.path, {kWine, run.file("zelvanore-probe.exe")}, env, run.file("wine.txt"));
    const std::string window = findWindow("--class", "zelvanore-probe.exe", show, seconds(120));
    ASSERT_FALSE(window.empty()) << fileBytes(run.file("wine.txt.err"));
    ASSERT_TRUE(waitForLines(run.file("probe.txt"), size_t(kTextFrame + 60), show, seconds(600)))
        << fileBytes(run.file("stdout.txt"));
    const size_t beforeF2 = fileBytes(run.file("audio.raw")).size() / 2;
    pressKeyIn(window, "F2");
    std::this_thread::sleep_for(seconds(3));
    pressKeyIn(window, "Escape");
    EXPECT_EQ(show.wait(seconds(60)), 0);

    // The log went to stdout.txt beside the program, the three phases in order.
    // Written in text mode: CR LF line ends, as any Windows program writes them.
    const std::string log = withoutCarriageReturns(fileBytes(run.file("stdout.txt")));
    size_t phase1 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/ville-zelvanore.zof>");
    size_t phase2 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove1.zof>", phase1 + 1);
    size_t phase3 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove2.zof>", phase2 + 1);
    EXPECT_NE(phase3, std::string::npos) << log;
    EXPECT_EQ(log.find("Probleme"), std::string::npos) << log;

    // Each phase drawn, and drawn as on Linux: at most 0.2 % of the pixels differ.
    ShowFolder linux;
    ASSERT_TRUE(captureShowFrames(linux, frames, disk));
    for (long frame : {kCityFrame, kPhoneFrame, kTextFrame}) {
        const FrameImage windows = capturedFrame(run, frame);
        const FrameImage reference = capturedFrame(linux, frame);
        ASSERT_EQ(windows.width, 640) << frame;
        EXPECT_GT(distinctColours(windows), 50u) << "frame " << frame << " shows little";
        // The same Mesa draws both, but the city's walls at grazing angles come out one level
        // apart here and there (1.5 % of its pixels): beyond that, at most 0.2 % may differ.
        const double exact = differingShare(windows, reference, 0);
        const double beyondOneLevel = differingShare(windows, reference, 1);
        std::printf("[ figures  ] frame %ld: %.4f %% of the pixels differ from Linux, %.4f %% by more than one level\n",
                    frame, exact * 100, beyondOneLevel * 100);
        EXPECT_LE(beyondOneLevel, 0.002) << frame;
        EXPECT_LE(exact, 0.03) << frame;
    }

    // The music plays, and F2 starts its own module (found sample for sample).
    const std::vector<int16_t> pcm = readPcm(run.file("audio.raw"));
    ASSERT_GT(pcm.size(), beforeF2);
    EXPECT_GT(rms(pcm, 0, beforeF2), 500.0);
    const std::string f2Module = configuredModule(disk, 1);
    ASSERT_FALSE(f2Module.empty());
    const std::vector<int16_t> f2Pcm = referencePcm(f2Module, 44100);
    ASSERT_GT(f2Pcm.size(), 4096u);
    const std::vector<int16_t> opening(f2Pcm.begin(), f2Pcm.begin() + 4096);
    const long f2Start = findPcm(pcm, opening, beforeF2 > 44100 ? beforeF2 - 44100 : 0);
    EXPECT_GE(f2Start, 0) << "F2 did not start its module";
}

// A configuration without its opening tag: the design's box, titled with its message; Return
// closes it and the show ends with status -1.
TEST_F(WindowsPrograms, AConfigurationWithoutItsOpeningTagShowsTheDesignsBox)
{
    ShowFolder run;
    run.write("IMAGES/config-zelvanore.txt", "<main_module_file> 'Musics/main.xm'\r\n<end>\r\n");
    ASSERT_EQ(std::system(("cp " + shellQuoted(disk + "/zelvanore.exe") + " " + shellQuoted(run.path)).c_str()), 0);
    Program show(run.path, {kWine, run.file("zelvanore.exe")}, wineEnvironment(), run.file("wine.txt"));
    const std::string message =
        "Le fichier de configuration n'est pas un fichier de type Configuration pour ce VorarUraz!!";
    const std::string box = findWindow("--name", "^" + message + "$", show, seconds(120));
    ASSERT_FALSE(box.empty()) << fileBytes(run.file("wine.txt.err"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(show.running()) << "the box waits for the user";
    pressKeyIn(box, "Return");
    EXPECT_EQ(show.wait(seconds(60)), 255);
    // Nothing reached either log: neither is left behind.
    EXPECT_NE(access(run.file("stdout.txt").c_str(), F_OK), 0);
    EXPECT_NE(access(run.file("stderr.txt").c_str(), F_OK), 0);
}

}  // namespace
