// The web build in headless Chromium, after tools/build-web.sh: the demo played from the start
// key to Escape (the three phases, frames against the Linux show's, F2's music), lit LightWave
// scenes against the Linux show's frames, the design's box as an overlay, the start on a
// gesture, failures said in the page, the keys and the canvas's shape. driver.js plays each part
// and writes what it saw; the checks are here.
#include "tests/demo/demoframes.h"
#include "tests/e2e/showharness.h"
#include "tests/music/musicfixtures.h"
#include "tests/web/lightwavefixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build the tests play: the configured one, or the environment's ZELVA_WEB_BUILD.
const std::string kWebBuild = std::getenv("ZELVA_WEB_BUILD") ? std::getenv("ZELVA_WEB_BUILD") : ZELVA_WEB_BUILD;

constexpr long kF2Frame = kTextFrame + 60;
constexpr int kSampleRate = 44100;

// The driver's report: "name<TAB>value" lines, with \n, \t and \\ escaped in the values.
struct Report {
    std::map<std::string, std::string> values;
    std::string driverOutput;

    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string operator[](const std::string& name) const
    {
        auto found = values.find(name);
        return found == values.end() ? "<absent>" : found->second;
    }
    double number(const std::string& name) const { return std::atof((*this)[name].c_str()); }
    // Everything that went wrong in the driver's scenarios, for the failure messages.
    std::string problems() const
    {
        std::string out;
        for (const auto& [name, value] : values)
            if (name.find(".error") != std::string::npos || name.find(".pageError.") != std::string::npos)
                out += name + ": " + value + "\n";
        return out.empty() ? "(driver output)\n" + driverOutput : out;
    }
};

std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// Runs driver.js on the web build with the given scenarios into folder; its report.
Report runDriver(const ShowFolder& folder, const std::string& scenarios, const std::string& extraArguments = "")
{
    setenv("ZELVA_WEB_NODE_MODULES", ZELVA_WEB_NODE_MODULES, 0);
    const std::string driver = std::string(ZELVA_SOURCE_DIR) + "/tests/web/driver.js";
    const std::string command = "timeout 1200 node " + shellQuoted(driver) + " --site " + shellQuoted(kWebBuild) +
                                " --out " + shellQuoted(folder.path) + " --scenarios " + scenarios + " " +
                                extraArguments + " >" + shellQuoted(folder.file("harness.txt")) + " 2>&1";
    std::system(command.c_str());
    Report report;
    report.driverOutput = fileBytes(folder.file("harness.txt"));
    std::istringstream lines(fileBytes(folder.file("report.txt")));
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            report.values[line.substr(0, tab)] = unescaped(line.substr(tab + 1));
    }
    return report;
}

class WebPage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(access((kWebBuild + "/index.html").c_str(), R_OK), 0)
            << "no web build at " << kWebBuild << " (tools/build-web.sh makes it)";
    }
    ShowFolder out;
};

// The demo from the start key to Escape: the three phases drawn in order and as the Linux show
// draws them, F2 in the text phase starting its module, Escape ending the show and the page
// saying so, no page error on the way.
TEST_F(WebPage, PlaysTheDemoLikeTheLinuxShow)
{
    const std::string frames = std::to_string(kCityFrame) + "," + std::to_string(kPhoneFrame) + "," +
                               std::to_string(kTextFrame);
    const Report report = runDriver(out, "show", "--frames " + frames + " --f2-frame " + std::to_string(kF2Frame));
    EXPECT_FALSE(report.has("show.error")) << report.problems();
    EXPECT_EQ(report["show.pageErrors"], "0") << report.problems();
    EXPECT_EQ(report["show.failedRequests"], "");
    EXPECT_EQ(report["show.startPrompt"], "click or press a key");
    std::printf("[ figures  ] ready %s s after loading began, first frame %s s after the key, %s frames per second\n",
                report["show.readySeconds"].c_str(), report["show.firstFrameSeconds"].c_str(), report["show.fps"].c_str());

    const std::string log = fileBytes(out.file("stdout.txt"));
    const size_t phase1 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/ville-zelvanore.zof>");
    const size_t phase2 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove1.zof>", phase1 + 1);
    const size_t phase3 = findLine(log, "Tarvelin3DV3:: Chargement de:<IMAGES/telephonemove2.zof>", phase2 + 1);
    EXPECT_NE(phase1, std::string::npos) << log;
    EXPECT_NE(phase3, std::string::npos) << log;
    EXPECT_EQ(log.find("Probleme"), std::string::npos) << log;

    EXPECT_EQ(report["show.endMessage"], "The show has ended.");
    EXPECT_EQ(report["show.endDetail"], "") << "Escape ends the show with status 0";

    // Each phase drawn as on Linux: two rasterisers, so at most 1 % of the pixels may differ by
    // more than 8 levels.
    ShowFolder linux;
    ASSERT_EQ(std::system((shellQuoted(MAKEDEMO_BINARY) + " " + shellQuoted(linux.file("demo")) + " >/dev/null").c_str()), 0);
    ASSERT_TRUE(captureShowFrames(linux, frames, linux.file("demo")));
    for (long frame : {kCityFrame, kPhoneFrame, kTextFrame}) {
        const FrameImage web = capturedFrame(out, frame);
        const FrameImage reference = capturedFrame(linux, frame);
        ASSERT_EQ(web.width, 640) << "frame " << frame << " was not captured in the browser";
        ASSERT_EQ(reference.width, 640) << "frame " << frame << " was not captured on Linux";
        EXPECT_GT(distinctColours(web), 50u) << "frame " << frame << " shows little";
        const double exact = differingShare(web, reference, 0);
        const double beyond = differingShare(web, reference, 8);
        std::printf("[ figures  ] frame %ld: %.4f %% of the pixels differ from Linux, %.4f %% by more than 8 levels\n",
                    frame, exact * 100, beyond * 100);
        EXPECT_LE(beyond, 0.01) << "frame " << frame;
    }

    // The music plays, and F2 starts its own module: its opening (first channel, as libopenmpt
    // renders it here) lies in what the show sent to Web Audio after the key, not before.
    EXPECT_EQ(report["show.audioSampleRate"], std::to_string(kSampleRate));
    const std::vector<int16_t> left = readPcm(out.file("audio-left.raw"));
    const size_t beforeF2 = size_t(report.number("show.audioSamplesBeforeF2"));
    ASSERT_GT(beforeF2, size_t(2 * kSampleRate));
    ASSERT_GE(left.size(), beforeF2 + 3 * kSampleRate);
    EXPECT_GT(rms(left, beforeF2 - 2 * kSampleRate, beforeF2), 300.0) << "silent before F2";
    EXPECT_GT(rms(left, beforeF2 + kSampleRate, beforeF2 + 3 * kSampleRate), 300.0) << "silent after F2";

    const std::string f2Module = configuredModule(linux.file("demo"), 1);
    ASSERT_FALSE(f2Module.empty());
    const std::vector<int16_t> stereo = referencePcm(f2Module, 4096);
    std::vector<int16_t> opening;
    for (size_t i = 0; i < stereo.size(); i += 2)
        opening.push_back(stereo[i]);
    ASSERT_GT(rms(opening, 0, opening.size()), 300.0) << f2Module << " opens with near silence";
    // The samples reach Web Audio as the show rendered them: found sample for sample, first after
    // the key (with a little slack: the sound layer may render ahead of what was handed over).
    const long f2Start = findPcm(left, opening);
    ASSERT_GE(f2Start, 0) << "F2 did not start its module";
    EXPECT_GE(f2Start, long(beforeF2) - kSampleRate) << "the F2 module played before F2";
    std::printf("[ figures  ] F2's module starts %.3f s after the samples handed over before the key\n",
                (double(f2Start) - double(beforeF2)) / kSampleRate);
}

// LightWave scenes lit by their own lights (both LightWave tags on), each packed as a disk of its
// own and played in the one browser: a frame of each as the Linux show draws it, with the demo's
// tolerance (at most 1 % of the pixels more than 8 levels apart).
TEST_F(WebPage, LightsLightWaveScenesAsTheLinuxShow)
{
    constexpr long kFrame = 5;
    const std::vector<LightWaveFixture>& fixtures = lightWaveFixtures();
    std::string played;
    for (const LightWaveFixture& fixture : fixtures) {
        const std::string folder = out.file("fixtures/" + fixture.name);
        ASSERT_TRUE(writeLightWaveFixture(fixture.name, folder));
        const std::string pack = shellQuoted(ZELVA_PACK_BINARY) + " disk " + shellQuoted(folder) + " " +
                                 shellQuoted(out.file("disks/" + fixture.name + ".disk")) + " --force >/dev/null";
        ASSERT_EQ(std::system(("mkdir -p " + shellQuoted(out.file("disks")) + " && " + pack).c_str()), 0) << pack;
        played += (played.empty() ? "" : ",") + fixture.name + ":" + std::to_string(kFrame);
    }
    const Report report =
        runDriver(out, "fixtures", "--disks " + shellQuoted(out.file("disks")) + " --fixtures " + played);
    for (const LightWaveFixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.what);
        const std::string prefix = "fixtures." + fixture.name;
        EXPECT_FALSE(report.has(prefix + ".error")) << report.problems();
        EXPECT_EQ(report[prefix + ".pageErrors"], "0") << report.problems();
        const std::string log = fileBytes(out.file(fixture.name + "-stdout.txt"));
        EXPECT_EQ(log.find("scene '"), std::string::npos) << "the scene is read as written\n" << log;
        ShowFolder linux;
        ASSERT_TRUE(captureShowFrames(linux, std::to_string(kFrame), out.file("fixtures/" + fixture.name)));
        const FrameImage web = readPpmImage(out.file(fixture.name + "-frame-" + std::to_string(kFrame) + ".ppm"));
        const FrameImage reference = capturedFrame(linux, kFrame);
        ASSERT_EQ(web.width, 640) << "not captured in the browser";
        ASSERT_EQ(reference.width, 640) << "not captured on Linux";
        EXPECT_GT(distinctColours(reference), 500u) << "the fixture shows little";
        const double beyond = differingShare(web, reference, 8);
        std::printf("[ figures  ] %s: %.4f %% of the pixels differ from Linux, %.4f %% by more than 8 levels (%s "
                    "frames per second)\n",
                    fixture.what.c_str(), differingShare(web, reference, 0) * 100, beyond * 100,
                    report[prefix + ".fps"].c_str());
        EXPECT_LE(beyond, 0.01);
    }
}

// A configuration without its opening tag (the disk box-test, index.html?disk=box-test): the
// design's box, in the page, waits for OK; Return presses it and the show ends with status 255
// (-1), leaving the full screen it was started in.
TEST_F(WebPage, AConfigurationWithoutItsOpeningTagShowsTheDesignsBox)
{
    ASSERT_EQ(access((kWebBuild + "/box-test.disk").c_str(), R_OK), 0) << "no box-test disk in " << kWebBuild;
    const Report report = runDriver(out, "box");
    EXPECT_FALSE(report.has("box.error")) << report.problems();
    EXPECT_EQ(report["box.stateAfterFullscreenClick"], "ready") << "the full-screen button started the show";
    EXPECT_FALSE(report.has("box.fullscreenError")) << "the end keeps the screen";
    EXPECT_EQ(report["box.title"], "Le fichier de configuration n'est pas un fichier de type Configuration pour ce VorarUraz!!");
    EXPECT_EQ(report["box.body"], "[OveltTools Error]");
    EXPECT_EQ(report["box.button"], "OK");
    EXPECT_EQ(report["box.stateAfterASecond"], "box") << "the box waits for the user";
    EXPECT_EQ(report["box.boxShownAfterOk"], "false");
    EXPECT_EQ(report["box.endMessage"], "The show has ended.");
    EXPECT_EQ(report["box.endDetail"], "Exit status 255.");
    EXPECT_EQ(report["box.pageErrors"], "0") << report.problems();
}

// Browsers start sound only after a gesture: the start screen waits for one, and one made while
// the files still load does not count.
TEST_F(WebPage, StartsOnTheFirstGestureAfterTheFilesAreLoaded)
{
    const Report report = runDriver(out, "gesture");
    EXPECT_FALSE(report.has("gesture.error")) << report.problems();
    EXPECT_EQ(report["gesture.dataRequested"], "true");
    EXPECT_EQ(report["gesture.stateWhileLoading"], "loading");
    EXPECT_EQ(report["gesture.promptWhileLoading"], "null") << "the prompt shows before the files are there";
    EXPECT_EQ(report["gesture.framesBeforeTheGesture"], "0") << "the show started without a gesture";
    EXPECT_EQ(report["gesture.stateAfterClick"], "playing");
    EXPECT_EQ(report["gesture.startScreenAfterClick"], "null");
    EXPECT_EQ(report["gesture.pageErrors"], "0") << report.problems();
}

// A page that cannot play says why in the page, not only in the console; it loads no script
// from a disk name that is not a plain name.
TEST_F(WebPage, SaysInThePageWhyTheShowCannotPlay)
{
    struct Case {
        const char* name;
        const char* message;
        const char* detailStart;
        const char* showFilesRequested;  // checked when given
    };
    const Case cases[] = {
        {"noWebGL", "This browser cannot show the disk: WebGL is not available.", "Turn on", "0"},
        {"missingDisk", "The show could not start.", "The file zelvanore.disk could not be downloaded.", "1"},
        {"missingWasm", "The show could not start.", "The file zelvanore.wasm could not be downloaded.", nullptr},
        {"missingScript", "The show could not start.", "The file zelvanore.js could not be downloaded.", nullptr},
        {"brokenDisk", "The show could not start.", "The file broken-test.disk is not a disk written by zelvanore-pack.", "1"},
        {"foreignDisk", "The show could not start.", "There is no disk named \"//127.0.0.2/x\".", "0"},
    };
    const Report report = runDriver(out, "failures");
    for (const Case& c : cases) {
        const std::string prefix = std::string("failures.") + c.name;
        EXPECT_FALSE(report.has(prefix + ".error")) << report.problems();
        EXPECT_EQ(report[prefix + ".state"], "failed") << c.name;
        EXPECT_EQ(report[prefix + ".message"], c.message) << c.name;
        EXPECT_EQ(report[prefix + ".detail"].rfind(c.detailStart, 0), 0u) << c.name << ": " << report[prefix + ".detail"];
        if (c.showFilesRequested) {
            EXPECT_EQ(report[prefix + ".showFilesRequested"], c.showFilesRequested) << c.name;
        }
    }
}

// The show's keys and those that would scroll the page lose the browser's action (F5 does not
// reload, space does not scroll) but still reach the document, where the show listens.
TEST_F(WebPage, KeysOfTheShowDoNotScrollOrReloadThePage)
{
    const Report report = runDriver(out, "keys");
    EXPECT_FALSE(report.has("keys.error")) << report.problems();
    for (const char* key : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Escape", "Space",
                            "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home", "End", "Tab"})
        EXPECT_EQ(report[std::string("keys.") + key], "prevented") << key;
    for (const char* key : {"a", "Enter", "Backspace"})
        EXPECT_EQ(report[std::string("keys.") + key], "passed") << key;
}

// The 640x480 canvas is the largest 4:3 box the window holds, centred, the page never
// scrolled; the full-screen button gives the screen to the page with the same rule.
TEST_F(WebPage, TheCanvasKeepsItsAspectInAnyWindow)
{
    const Report report = runDriver(out, "layout");
    EXPECT_FALSE(report.has("layout.error")) << report.problems();
    EXPECT_EQ(report["layout.fullscreenElement"], "stage");
    for (const char* size : {"1280x960", "1280x720", "400x800", "1600x500", "641x481", "fullscreen"}) {
        const std::string name = std::string("layout.") + size;
        double left = -1, top = -1, width = 0, height = 0, windowWidth = 0, windowHeight = 0, scrollX = -1, scrollY = -1;
        ASSERT_EQ(std::sscanf(report[name].c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &left, &top, &width, &height,
                              &windowWidth, &windowHeight, &scrollX, &scrollY),
                  8)
            << name << ": " << report[name];
        const double fitted = std::min(windowWidth, windowHeight * 4 / 3);
        EXPECT_NEAR(width, fitted, 1.0) << size;
        EXPECT_NEAR(height, fitted * 3 / 4, 1.0) << size;
        EXPECT_NEAR(left, (windowWidth - width) / 2, 1.0) << size;
        EXPECT_NEAR(top, (windowHeight - height) / 2, 1.0) << size;
        EXPECT_EQ(scrollX, 0.0) << size;
        EXPECT_EQ(scrollY, 0.0) << size;
    }
}

}  // namespace
