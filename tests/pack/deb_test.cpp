// The Debian package of a maker's disk: lintian's verdict, and in a private dpkg root beside
// Zelvanore's own package (built by CPack from this build) it installs, its launcher plays the
// changed disk (its city one folder up, beside the show folder) from any folder (and takes the show
// along when it is ended), and it removes without leaving a file.
#include "tests/childprocess/childprocess.h"
#include "tests/pack/makerfolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace makerfolder;
using std::chrono::seconds;

// A command's exit status and everything it wrote, errors included.
CommandResult runShell(const std::string& command)
{
    return makerfolder::runCommand(command + " 2>&1");
}

std::size_t lineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

class DiskPackage : public testing::Test {
protected:
    static std::string folder;
    static std::string scratch;
    static std::string showDeb;
    static std::string diskDeb;
    static std::string problems;

    // The show's package takes the better part of a minute: built once.
    static void SetUpTestSuite()
    {
        folder = makeDemoFolder();
        scratch = std::filesystem::path(folder).parent_path().string();
        // The changed disk: the city under another name, which the show's log names as it loads it,
        // one folder up, beside the show folder, named so by a scene file.
        std::filesystem::create_directories(scratch + "/City");
        std::filesystem::rename(folder + "/IMAGES/ville-zelvanore.lwo", scratch + "/City/my-city.lwo");
        writeText(folder + "/IMAGES/city.lws", "LWSC\n1\n\nLoadObject ../City/my-city.lwo\n");
        replaceInFile(folder + "/IMAGES/config-zelvanore.txt", "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/city.lws'");
        CommandResult cpack = runShell(std::string("'") + ZELVA_CPACK + "' -G DEB -B '" + scratch + "/out' --config '" +
                                         ZELVA_BUILD_DIR + "/CPackConfig.cmake'");
        CommandResult found = runShell("ls " + scratch + "/out/zelvanore_*.deb");
        if (cpack.status == 0 && found.status == 0)
            showDeb = found.output.substr(0, found.output.find('\n'));
        diskDeb = scratch + "/zelvanore-mycity_2.1_all.deb";
        CommandResult packed = runShell(std::string("'") + ZELVA_PACK + "' deb '" + folder + "' '" + diskDeb +
                                          "' --name mycity --version 2.1");
        problems = cpack.output + packed.output;
        if (packed.status != 0)
            diskDeb.clear();
    }

    static void TearDownTestSuite() { removeFolder(folder); }

    void SetUp() override
    {
        ASSERT_FALSE(showDeb.empty()) << problems;
        ASSERT_FALSE(diskDeb.empty()) << problems;
    }
};

std::string DiskPackage::folder;
std::string DiskPackage::scratch;
std::string DiskPackage::showDeb;
std::string DiskPackage::diskDeb;
std::string DiskPackage::problems;

TEST_F(DiskPackage, LintianFindsNoErrorsOrWarnings)
{
    CommandResult lintian = runShell("lintian --fail-on error,warning --tag-display-limit 0 '" + diskDeb + "'");
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_EQ(lintian.output.find("W: "), std::string::npos) << lintian.output;
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
    EXPECT_EQ(runShell("dpkg-deb -f '" + diskDeb + "' Package Version Architecture Depends").output,
              "Package: zelvanore-mycity\nVersion: 2.1\nArchitecture: all\nDepends: zelvanore\n");
}

TEST_F(DiskPackage, InstallsPlaysFromAnyFolderEndsWithItsShowAndRemovesCleanly)
{
    std::string root = scratch + "/root";
    std::string dpkg = "dpkg --root='" + root + "' --log=/dev/null ";
    std::filesystem::create_directories(root + "/var/lib/dpkg/info");
    std::filesystem::create_directories(root + "/var/lib/dpkg/updates");
    writeText(root + "/var/lib/dpkg/status", "");
    // The show's own libraries are the host's, unknown to this root: only they are forced.
    CommandResult show = runShell(dpkg + "--force-depends -i '" + showDeb + "'");
    ASSERT_EQ(show.status, 0) << show.output;
    CommandResult disk = runShell(dpkg + "-i '" + diskDeb + "'");
    ASSERT_EQ(disk.status, 0) << disk.output;
    EXPECT_EQ(disk.output.find("warning"), std::string::npos) << disk.output;

    std::string log = scratch + "/disk.log";
    std::string probe = scratch + "/probe.txt";
    pid_t pid = childprocess::start({{root + "/usr/games/zelvanore-mycity"},
                                     childprocess::testEnvironment({"SDL_AUDIODRIVER=dummy",
                                                                    std::string("LD_PRELOAD=") + ZELVA_FRAME_PROBE,
                                                                    "ZELVA_PROBE_LOG=" + probe}),
                                     scratch, log, ""});
    ASSERT_GT(pid, 0);
    bool reached = childprocess::waitUntil(pid, [&] {
        return readText(log).find("Chargement de:<IMAGES/ville-zelvanore.zof>") != std::string::npos &&
               lineCount(readText(probe)) >= 3;
    }, seconds(300));
    // Ended as a logout ends it, the launcher takes its show along.
    kill(pid, SIGTERM);
    const childprocess::End end = childprocess::waitFor(pid, seconds(60));
    EXPECT_TRUE(end.exited && end.status == 0) << readText(log);
    for (pid_t left : childprocess::processesOf(root + "/usr/games/zelvanore")) {
        ADD_FAILURE() << "a show is left running: " << left;
        kill(left, SIGKILL);
    }
    EXPECT_TRUE(reached) << readText(log);
    EXPECT_NE(readText(log).find("Load ../City/my-city.lwo  LightWave 6.xx Format"), std::string::npos) << readText(log);
    // The show folder one level down under its own name, the city beside it, the scene as it was.
    std::string installed = root + "/usr/share/zelvanore/disks/mycity/";
    EXPECT_TRUE(readText(installed + "City/my-city.lwo") == readText(scratch + "/City/my-city.lwo"));
    EXPECT_EQ(readText(installed + std::filesystem::path(folder).filename().string() + "/IMAGES/city.lws"),
              readText(folder + "/IMAGES/city.lws"));

    CommandResult removed = runShell(dpkg + "-r zelvanore-mycity");
    ASSERT_EQ(removed.status, 0) << removed.output;
    for (const char* gone : {"/usr/share/zelvanore/disks", "/usr/games/zelvanore-mycity",
                             "/usr/share/doc/zelvanore-mycity", "/usr/share/applications/zelvanore-mycity.desktop",
                             "/usr/share/man/man6/zelvanore-mycity.6.gz"})
        EXPECT_FALSE(std::filesystem::exists(root + gone)) << gone;
    EXPECT_TRUE(std::filesystem::exists(root + "/usr/games/zelvanore")) << "the show stays";
}

}  // namespace
