// A Windows zip that zelvanore-pack made of a changed disk, unpacked and played under wine (after
// tools/build-windows.sh): the show in it draws the changed disk as the Linux show draws it, the
// telephone that a scene file names one folder up included (the zip puts the show folder one level
// down, the telephone beside it), and it ends when its window's close button is pressed. The show
// with a frame probe (zelvanore-probe.exe, never shipped) stands in for zelvanore.exe in the player
// folder, so that the frame can be read back.
#include "tests/childprocess/childprocess.h"
#include "tests/pack/changeddisk.h"
#include "tests/pack/makerfolder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace changeddisk;
using std::chrono::seconds;

const std::string kWindowsBuild = ZELVA_WINDOWS_BUILD;
const std::string kWine = "/usr/lib/wine/wine64";

std::vector<std::string> wineEnvironment(const std::vector<std::string>& more = {})
{
    std::vector<std::string> env = {"WINEPREFIX=" + kWindowsBuild + "/wineprefix", "WINEDEBUG=-all",
                                    "LIBGL_ALWAYS_SOFTWARE=1"};
    env.insert(env.end(), more.begin(), more.end());
    return childprocess::testEnvironment(env);
}

std::size_t lines(const std::string& path)
{
    std::string text = fileBytes(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(WindowsPackage, APackedChangedDiskWithContentBesideItPlaysUnderWine)
{
    ASSERT_EQ(access((kWindowsBuild + "/zelvanore-probe.exe").c_str(), R_OK), 0)
        << "no Windows build at " << kWindowsBuild << " (tools/build-windows.sh makes it)";
    ASSERT_EQ(access((kWindowsBuild + "/player/zelvanore-pack.exe").c_str(), R_OK), 0);
    std::string disk = makeChangedDisk();
    ASSERT_FALSE(disk.empty());
    std::string scratch = std::filesystem::path(disk).parent_path().string();
    std::string player = scratch + "/player";
    std::filesystem::create_directories(player);
    std::filesystem::copy_file(kWindowsBuild + "/zelvanore-probe.exe", player + "/zelvanore.exe");
    std::filesystem::copy_file(kWindowsBuild + "/player/zelvanore-pack.exe", player + "/zelvanore-pack.exe");

    std::string output;
    ASSERT_EQ(runPack("windows " + shellQuoted(disk) + " " + shellQuoted(scratch + "/changed.zip") + " --player " +
                          shellQuoted(player),
                      &output),
              0)
        << output;
    ASSERT_TRUE(unzipInto(scratch + "/changed.zip", scratch + "/unpacked"));
    std::string run = scratch + "/unpacked/changed/" + std::filesystem::path(disk).filename().string();
    ASSERT_TRUE(std::filesystem::is_regular_file(scratch + "/unpacked/changed/LWO/telephone2.lwo"));
    if (access((kWindowsBuild + "/wineprefix/system.reg").c_str(), F_OK) != 0) {
        pid_t boot = childprocess::start({{kWine, "wineboot", "-i"}, wineEnvironment(), kWindowsBuild, "", ""});
        childprocess::waitFor(boot, seconds(180));
    }

    long frame = comparedFrame();
    pid_t show = childprocess::start({{kWine, run + "/zelvanore.exe"},
                                      wineEnvironment({"SDL_AUDIODRIVER=dummy", "ZELVA_PROBE_LOG=" + run + "/probe.txt",
                                                       "ZELVA_PROBE_DIR=" + run,
                                                       "ZELVA_PROBE_CAPTURE=" + std::to_string(frame)}),
                                      run, run + "/wine.txt", ""});
    ASSERT_GT(show, 0);
    auto deadline = std::chrono::steady_clock::now() + seconds(600);
    while (lines(run + "/probe.txt") <= std::size_t(frame) && childprocess::running(show) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Then closed with its close button, as the window manager presses it (WM_DELETE_WINDOW, which
    // wine turns into the window's WM_CLOSE): the text phase ends as on Linux, status 0.
    const std::string window = childprocess::commandFirstLine("xdotool search --onlyvisible --class zelvanore.exe");
    EXPECT_TRUE(!window.empty() && requestWindowClose(window)) << "no window to close";
    const childprocess::End end = childprocess::waitFor(show, seconds(60));
    EXPECT_TRUE(end.exited && end.status == 0) << "ended by its close button: " << childprocess::exitCode(end);
    const std::string log = fileBytes(run + "/stdout.txt");
    const size_t textPhase = log.find("Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove2.zof>");
    EXPECT_NE(log.find("[Vireo-Lunt2 Warning]:: Attention, <Fermeture demandee>", textPhase), std::string::npos) << log;

    ShowFolder linux;
    ASSERT_TRUE(captureLinuxFrame(linux, disk));
    ShowFolder unpacked;
    std::filesystem::copy_file(run + "/frame-" + std::to_string(frame) + ".ppm",
                               unpacked.file("frame-" + std::to_string(frame) + ".ppm"));
    FrameImage windows = capturedFrame(unpacked, frame);
    FrameImage reference = capturedFrame(linux, frame);
    ASSERT_EQ(windows.width, 640) << fileBytes(run + "/stdout.txt");
    EXPECT_NE(fileBytes(run + "/stdout.txt").find(kBesideLoaded), std::string::npos) << fileBytes(run + "/stdout.txt");
    // The same Mesa draws both (see the Windows tests: a level apart here and there).
    EXPECT_LE(differingShare(windows, reference, 1), 0.002);
    // And the change shows: the demo's own frame is another.
    ShowFolder demo;
    std::string untouched = makerfolder::makeDemoFolder();
    ASSERT_TRUE(captureLinuxFrame(demo, untouched));
    EXPECT_GT(differingShare(windows, capturedFrame(demo, frame), 8), 0.01);
    makerfolder::removeFolder(untouched);
    makerfolder::removeFolder(disk);
}

}  // namespace
