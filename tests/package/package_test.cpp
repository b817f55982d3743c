// The Debian package: built by CPack from this build and unpacked into a scratch root. Its
// contents and dependencies, the installed launcher playing the demo from another folder (and
// taking the show along when it is ended), the installed recorder, and lintian's verdict.
#include "tests/childprocess/childprocess.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

// The status starts at -1 and stays there when the command could not be started or was killed by a
// signal, so neither case can pass for a success.
struct CommandResult {
    int status = -1;
    std::string output;  // standard output and standard error
};

// The command goes through the shell, so callers may use globs and pipes and must quote their
// paths. The appended redirection binds to the last command of a pipeline only. There is no time
// limit: the call blocks until the command closes its output and ends.
CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t got;
    // Output longer than the buffer arrives in several rounds. Reading to the end before pclose
    // matters: a command still writing would otherwise be cut off by a closed pipe.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A file that does not exist reads as an empty string, which lets the launcher test poll its logs
// before the child has created them.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts line ends, so a last line still being written is not counted: "a\nb" gives 1.
size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Starts program in folder with extra environment entries; standard output and error go to log.
pid_t startIn(const std::string& folder, const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
              const std::string& log)
{
    return childprocess::start({argv, childprocess::testEnvironment(extraEnv), folder, log, ""});
}

// Waits for pid up to limit; its exit status, or -1 when it was killed (by a signal, or after limit).
int waitFor(pid_t pid, seconds limit)
{
    const childprocess::End end = childprocess::waitFor(pid, limit);
    return end.exited ? end.status : -1;
}

// The cases share one package and one unpacked tree through the static members. Each case writes
// under its own names in the scratch folder, so the cases do not depend on their order.
class Package : public testing::Test {
protected:
    // Empty until the folder exists; the teardown relies on that.
    static std::string scratch;
    // Path of the built package. Empty means that packing, finding or unpacking failed, and SetUp
    // then fails the case.
    static std::string deb;
    // The package's files are only extracted here, not installed, so programs and data are reached
    // as root + "/usr/...".
    static std::string root;
    static std::string packOutput;

    // Built once for every case: packing takes the better part of a minute.
    static void SetUpTestSuite()
    {
        char name[] = "/tmp/zelva-package-XXXXXX";
        // An early return here or below leaves deb empty, and the failure is reported by SetUp in
        // each case.
        if (!mkdtemp(name))
            return;
        scratch = name;
        root = scratch + "/root";
        const CommandResult pack = runCommand(std::string("'") + ZELVA_CPACK + "' -G DEB -B '" + scratch +
                                              "/out' --config '" + ZELVA_BUILD_DIR + "/CPackConfig.cmake'");
        packOutput = pack.output;
        // The glob must stay unquoted for the shell to expand it. With no match ls fails, which
        // the status check below catches.
        const CommandResult found = runCommand("ls " + scratch + "/out/zelvanore_*.deb");
        if (pack.status != 0 || found.status != 0)
            return;
        deb = found.output.substr(0, found.output.find('\n'));
        // A package that does not unpack counts as not built.
        if (runCommand("dpkg-deb -x '" + deb + "' '" + root + "'").status != 0)
            deb.clear();
    }

    static void TearDownTestSuite()
    {
        // Setting ZELVA_KEEP_PACKAGE to any value, even an empty one, keeps the folder for
        // inspection.
        if (!scratch.empty() && !std::getenv("ZELVA_KEEP_PACKAGE"))
            std::system(("rm -rf '" + scratch + "'").c_str());
    }

    // A fatal failure in SetUp makes the test framework skip the body of the case, so the cases
    // can use deb and root without checking them.
    void SetUp() override { ASSERT_FALSE(deb.empty()) << "no package was built:\n" << packOutput; }
};

std::string Package::scratch;
std::string Package::deb;
std::string Package::root;
std::string Package::packOutput;

TEST_F(Package, HoldsTheProgramsTheDemoAndTheirDocuments)
{
    const std::string listing = runCommand("dpkg-deb -c '" + deb + "'").output;
    struct Entry {
        const char* path;
        bool executable;
    };
    const Entry entries[] = {
        {"./usr/games/zelvanore", true},
        {"./usr/games/zelvanore-demo", true},
        {"./usr/bin/zelvanore-record", true},
        {"./usr/bin/makedemo", true},
        {"./usr/bin/lwinfo", true},
        {"./usr/bin/lwosample", true},
        {"./usr/bin/zofcam", true},
        {"./usr/bin/zelvanore-pack", true},
        {"./usr/share/zelvanore/IMAGES/config-zelvanore.txt", false},
        {"./usr/share/zelvanore/IMAGES/ville-zelvanore.lwo", false},
        {"./usr/share/zelvanore/Musics/main.xm", false},
        {"./usr/share/applications/zelvanore.desktop", false},
        {"./usr/share/icons/hicolor/scalable/apps/zelvanore.svg", false},
        {"./usr/share/man/man6/zelvanore.6.gz", false},
        {"./usr/share/man/man6/zelvanore-demo.6.gz", false},
        {"./usr/share/man/man1/zelvanore-record.1.gz", false},
        {"./usr/share/man/man1/makedemo.1.gz", false},
        {"./usr/share/man/man1/lwinfo.1.gz", false},
        {"./usr/share/man/man1/lwosample.1.gz", false},
        {"./usr/share/man/man1/zofcam.1.gz", false},
        {"./usr/share/man/man1/zelvanore-pack.1.gz", false},
        {"./usr/share/doc/zelvanore/copyright", false},
        {"./usr/share/doc/zelvanore/changelog.gz", false},
    };
    for (const Entry& entry : entries) {
        // The leading space and the line end make the whole path match: "./usr/games/zelvanore" is
        // not found in the line of "./usr/games/zelvanore-demo".
        const size_t at = listing.find(std::string(" ") + entry.path + "\n");
        ASSERT_NE(at, std::string::npos) << entry.path << " missing from\n" << listing;
        // Steps back from the path to the start of its line and takes the ten characters of the
        // mode. On the first line rfind gives npos, and adding 1 wraps it to 0.
        const std::string line = listing.substr(listing.rfind('\n', at) + 1, 10);
        EXPECT_EQ(line, entry.executable ? "-rwxr-xr-x" : "-rw-r--r--") << entry.path;
        EXPECT_NE(listing.find("root/root", listing.rfind('\n', at)), std::string::npos) << entry.path;
    }
    // The demo in the package is the one makedemo writes.
    const CommandResult fresh = runCommand(std::string("'") + ZELVA_BUILD_DIR + "/makedemo' '" + scratch + "/fresh'");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    // A recursive diff also fails on a file present on one side only, so it covers the demo files
    // that the table above leaves out.
    const CommandResult same = runCommand("diff -r '" + scratch + "/fresh' '" + root + "/usr/share/zelvanore'");
    EXPECT_EQ(same.status, 0) << same.output;
}

TEST_F(Package, EveryProgramHasItsManualPageAndTheDescriptionNamesIt)
{
    const std::string description = runCommand("dpkg-deb -f '" + deb + "' Description").output;
    int programs = 0;
    for (const char* folder : {"/usr/bin", "/usr/games"}) {
        DIR* dir = opendir((root + folder).c_str());
        ASSERT_NE(dir, nullptr) << folder;
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            ++programs;
            // For example, zelvanore-pack in /usr/bin needs
            // /usr/share/man/man1/zelvanore-pack.1.gz, while a program in /usr/games needs its
            // page in section 6.
            const std::string section = std::string(folder) == "/usr/games" ? "6" : "1";
            const std::string page = root + "/usr/share/man/man" + section + "/" + name + "." + section + ".gz";
            EXPECT_EQ(access(page.c_str(), R_OK), 0) << name << " has no manual page " << page;
            // The page is the program's own and reads as a manual page.
            const CommandResult shown = runCommand("MANWIDTH=80 man -l '" + page + "'");
            EXPECT_EQ(shown.status, 0) << page << "\n" << shown.output;
            EXPECT_NE(shown.output.find(name), std::string::npos) << page;
            EXPECT_NE(description.find(name), std::string::npos) << name << " is not named in the description:\n" << description;
        }
        closedir(dir);
    }
    // Two programs in /usr/games and six in /usr/bin. A new program must be added to this count
    // and to the table of the contents test.
    EXPECT_EQ(programs, 8);
}

TEST_F(Package, DependsOnTheRuntimeLibrariesAndRecommendsFfmpeg)
{
    const std::string depends = runCommand("dpkg-deb -f '" + deb + "' Depends").output;
    // Matching by part of the name accepts a package name with a suffix, such as libsdl1.2debian,
    // and a version condition after it.
    for (const char* library : {"libsdl1.2", "libsdl-image1.2", "libopenmpt0", "libgl1", "libglu1-mesa", "libc6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " not in Depends: " << depends;
    EXPECT_NE(runCommand("dpkg-deb -f '" + deb + "' Recommends").output.find("ffmpeg"), std::string::npos);
    // apt can install it here: every dependency resolves.
    const CommandResult apt = runCommand("apt-get install --simulate --no-install-recommends '" + deb + "'");
    EXPECT_EQ(apt.status, 0) << apt.output;
    // In a simulation apt changes nothing and prints an "Inst" line for a package it would
    // install.
    EXPECT_NE(apt.output.find("Inst zelvanore"), std::string::npos) << apt.output;
}

// A logout, a shutdown or `kill` ends the launcher with SIGTERM: the show it runs ends with it
// (the launcher is the show, which it execs), along the show's own path.
TEST_F(Package, LauncherPlaysTheInstalledDemoFromAnyDirectoryAndEndsWithItsShow)
{
    const std::string log = scratch + "/demo.log";
    const std::string probe = scratch + "/probe.txt";
    // The working folder is the scratch folder, which holds no show, so the launcher has to find
    // the demo by itself.
    const pid_t pid = startIn(scratch, {root + "/usr/games/zelvanore-demo"},
                              {"SDL_AUDIODRIVER=dummy", std::string("LD_PRELOAD=") + ZELVA_FRAME_PROBE,
                               "ZELVA_PROBE_LOG=" + probe},
                              log);
    ASSERT_GT(pid, 0);
    // Phase 1 has been reached once frames are swapped after the city's animation was read.
    const bool reached = childprocess::waitUntil(pid, [&] {
        // Both conditions are needed: the log shows that the animation was asked for, the probe's
        // lines that the show went on to draw.
        return readFile(log).find("Chargement de:<IMAGES/ville-zelvanore.zof>") != std::string::npos &&
               lineCount(readFile(probe)) >= 3;
    }, seconds(300));
    // Sent even when the wait above failed, so that the show is ended in either case; reached is
    // checked only after the cleanup.
    kill(pid, SIGTERM);
    // Status 0 means that the show handled the signal and ended by itself; death by SIGTERM would
    // give -1.
    EXPECT_EQ(waitFor(pid, seconds(60)), 0) << readFile(log);
    for (pid_t left : childprocess::processesOf(root + "/usr/games/zelvanore")) {
        ADD_FAILURE() << "a show is left running: " << left;
        // Keeps a leftover show from outliving the failed test.
        kill(left, SIGKILL);
    }
    EXPECT_TRUE(reached) << readFile(log);
    EXPECT_NE(readFile(log).find("Load IMAGES/ville-zelvanore.lwo  LightWave 6.xx Format"), std::string::npos);
    EXPECT_EQ(readFile(log).find("Probleme de jouer le module"), std::string::npos) << "the main module plays";
    EXPECT_NE(readFile(log).find("[Vireo-Lunt2 Warning]:: Attention, <Fermeture demandee>\n"), std::string::npos);
}

TEST_F(Package, InstalledRecorderRecordsTheInstalledDemo)
{
    const std::string out = scratch + "/frames";
    // Unlike the launcher, the recorder is started inside the demo's folder.
    const pid_t pid = startIn(root + "/usr/share/zelvanore", {root + "/usr/bin/zelvanore-record", "--seconds", "0.5",
                              "--frames", out}, {}, scratch + "/record.log");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(waitFor(pid, seconds(600)), 0) << readFile(scratch + "/record.log");
    // grep prints the count with a line end, hence "30\n": half a second recorded as 30 frames, so
    // 60 frames for a second.
    EXPECT_EQ(runCommand("ls '" + out + "' | grep -c '^frame-.*\\.png$'").output, "30\n");
    struct stat info;
    ASSERT_EQ(stat((out + "/audio.wav").c_str(), &info), 0);
    // The sound must be as long as the pictures: 735 * 4 = 2940 bytes for each of the 30 frames,
    // plus 44, makes 88244.
    EXPECT_EQ(info.st_size, 44 + 30 * 735 * 4);
}

TEST_F(Package, LintianFindsNoErrorsOrWarnings)
{
    // The limit of 0 lifts lintian's cap on repeated tags, so a failure shows them all.
    const CommandResult lintian = runCommand("lintian --fail-on error,warning --tag-display-limit 0 '" + deb + "'");
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_EQ(lintian.output.find("W: "), std::string::npos) << lintian.output;
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
}

}  // namespace
