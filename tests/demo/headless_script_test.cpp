// The headless run script (the README's first command on a machine without a display): it
// reports a show that ends early and exits non-zero, and leaves frames, log and audio of the demo.
#include "tests/e2e/showharness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ScriptRun {
    int status = -1;
    std::string output;
    double seconds = 0;
};

// The probe's settings as shell assignments before the script, so that a sanitizer build of
// the show runs as under the harness.
std::string sanitizerEnvironment()
{
    std::string assignments;
    for (const std::string& entry : probeSettings()) {
        const size_t equals = entry.find('=');
        assignments += entry.substr(0, equals) + "='" + entry.substr(equals + 1) + "' ";
    }
    return assignments;
}

ScriptRun runScript(const std::string& outDir, const std::string& showDir, const std::string& environment)
{
    const std::string command = sanitizerEnvironment() + environment + " '" + std::string(ZELVA_SOURCE_DIR) + "/tools/show-headless.sh' '" +
                                outDir + "' '" + showDir + "' '" + ZELVANORE_BINARY + "' 2>&1";
    ScriptRun run;
    const auto start = std::chrono::steady_clock::now();
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

class HeadlessScript : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zelva-headless-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        fs::create_directories(root / "show");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(HeadlessScript, AShowThatEndsAtOnceIsReportedWithItsLogAndFails)
{
    // An empty folder: every file is missing, each phase shows one frame and the show ends.
    const ScriptRun run = runScript((root / "out").string(), (root / "show").string(), "");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("show exit status: 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the show ended in phase 1; its log ends with:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fichier de textes introuvable"), std::string::npos) << "the log's end is shown";
    EXPECT_LT(run.seconds, 60.0) << "it must not wait for a show that has ended";
    EXPECT_TRUE(fs::exists(root / "out" / "show.log"));
}

TEST_F(HeadlessScript, TheDemoLeavesAFrameOfEachPhaseTheLogAndTheMusic)
{
    ASSERT_EQ(std::system((std::string(MAKEDEMO_BINARY) + " '" + (root / "show").string() + "' > /dev/null").c_str()), 0);
    const ScriptRun run = runScript((root / "out").string(), (root / "show").string(),
                              "PHASE1_GRAB_SECONDS=1 PHASE3_SECONDS=2");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* frame : {"phase1-city.png", "phase2-telephone.png", "phase3-text.png", "phase3-text-f2.png"})
        EXPECT_GT(fs::file_size(root / "out" / frame), 1000u) << frame;
    EXPECT_GT(fs::file_size(root / "out" / "audio.wav"), 44u * 1000) << "seconds of recorded music";
    EXPECT_FALSE(fs::exists(root / "out" / "audio.raw"));
}

}  // namespace
