// The real show, run in a folder of fixtures under the X server: its phases, keys, log,
// exit status and frames; its end when asked (signals, the window's close) and when its display
// goes away.
#include "tests/childprocess/childprocess.h"
#include "tests/e2e/showharness.h"
#include "tests/e2e/showtest.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

// Lit pixels: any channel above the background's black by a clear margin.
bool lit(const FrameImage& image, int x, int y)
{
    const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return p[0] > 60 || p[1] > 60 || p[2] > 60;
}

// Leftmost lit column of row y, or -1.
int leftmostLit(const FrameImage& image, int y)
{
    for (int x = 0; x < image.width; ++x) {
        if (lit(image, x, y))
            return x;
    }
    return -1;
}

int rightmostLit(const FrameImage& image, int y)
{
    for (int x = image.width - 1; x >= 0; --x) {
        if (lit(image, x, y))
            return x;
    }
    return -1;
}

// Log offsets where each phase's animation load begins, the third one's end marking
// the end of the show.
struct PhaseMarks {
    size_t phase1;
    size_t phase2;
    size_t phase3;
    size_t end;
};

PhaseMarks phaseMarks(const std::string& log, const std::string& zof1, const std::string& zof2, const std::string& zof3)
{
    PhaseMarks marks{};
    marks.phase1 = findLine(log, "Tarvelin3DV3:: Chargement de:<" + zof1 + ">");
    marks.phase2 = findLine(log, "Tarvelin3DV3:: Chargement de:<" + zof2 + ">", marks.phase1 + 1);
    marks.phase3 = findLine(log, "Tarvelin3DV3:: Chargement de:<" + zof3 + ">", marks.phase2 + 1);
    marks.end = log.size() + 1;
    return marks;
}

// The show folder with every file at its built-in path.
void writeBuiltInFixtures(const ShowFolder& folder, int villeLastFrame, int villeSpeed)
{
    writeBoxObject(folder, "IMAGES/ville-zelvanore.lwo", 1.0f);
    writeBoxObject(folder, "IMAGES/telephone2.lwo", 0.5f);
    writeWhiteFont(folder, "IMAGES/Font.bmp");
    folder.write("IMAGES/ville-zelvanore.zof", cameraAnimation(villeLastFrame, villeSpeed));
    folder.write("IMAGES/telephonemove1.zof", cameraAnimation(10));
    folder.write("IMAGES/telephonemove2.zof", cameraAnimation(30));
    folder.write("IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 3 <Text> \"AB\" <Text> \"\" <Text> \"AB\"\n");
}

class Show : public PrivateShowTest {};

TEST_F(Show, RunsOnBuiltInPathsWithoutConfigurationWindowedThroughItsThreePhases)
{
    writeBuiltInFixtures(folder, 20, 30);
    process = startShow(folder, {5});
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    EXPECT_NE(childprocess::commandOutput("xdotool getwindowgeometry " + window).find("Geometry: 640x480"), std::string::npos);
    EXPECT_EQ(childprocess::commandOutput("xprop -id " + window + " _NET_WM_STATE").find("FULLSCREEN"), std::string::npos);
    // Phases 1 and 2 end by themselves; phase 3 loops its 31-frame animation until Esc.
    ASSERT_TRUE(waitForFrames(process, folder, 21 + 11 + 80, seconds(60)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);

    const std::string log = showLog(folder);
    const PhaseMarks marks = phaseMarks(log, "IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof",
                                        "IMAGES/telephonemove2.zof");
    ASSERT_NE(marks.phase3, std::string::npos) << log;
    const std::vector<ProbeFrame> frames = probeFrames(folder);
    EXPECT_EQ(framesBetween(frames, marks.phase1, marks.phase2), 21u);
    EXPECT_EQ(framesBetween(frames, marks.phase2, marks.phase3), 11u);
    EXPECT_GE(framesBetween(frames, marks.phase3, marks.end), 80u);
    EXPECT_EQ(frames.size(), framesBetween(frames, marks.phase1, marks.end));

    for (const char* line : {"Tarvelin3DV3:: ville-zelvanore.lwo Chargement ok", "Tarvelin3DV3:: telephone2.lwo Chargement ok",
                             "Tarvelin3DV3:: Chargement Image 'IMAGES/Font.bmp' w=256 h=256 reussi"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("[Vireo-Lunt2 Warning]:: Attention, <Probleme de jouer le module :<Musics/main.xm> a partir d chemin <" +
                       folder.path + ">>\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(showErrors(folder), "");

    // The city's box stands in the middle of the frame, the corners stay black.
    const FrameImage city = capturedFrame(folder, 5);
    ASSERT_EQ(city.width, 640);
    EXPECT_TRUE(lit(city, 320, 240));
    EXPECT_FALSE(lit(city, 5, 5));
    EXPECT_FALSE(lit(city, 634, 474));

    // Phase 1's animation asks for 30 frames a second: its 21 frames take at least 20/30 s.
    const double phase1Seconds = (frames[20].nanoseconds - frames[0].nanoseconds) / 1e9;
    EXPECT_GE(phase1Seconds, 20.0 / 30 * 0.97);
}

TEST_F(Show, MissingAnimationsEndEveryPhaseAfterOneFrameWithoutTouchingTheOldScene)
{
    // Phase 2's load stores no key, so the player still names phase 1's destroyed Scene.
    writeBoxObject(folder, "IMAGES/ville-zelvanore.lwo", 1.0f);
    writeBoxObject(folder, "IMAGES/telephone2.lwo", 0.5f);
    process = startShow(folder);
    EXPECT_EQ(waitForShow(process, seconds(60)), 0);
    const std::string log = showLog(folder);
    const PhaseMarks marks = phaseMarks(log, "IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof",
                                        "IMAGES/telephonemove2.zof");
    ASSERT_NE(marks.phase3, std::string::npos) << log;
    const std::vector<ProbeFrame> frames = probeFrames(folder);
    EXPECT_EQ(framesBetween(frames, marks.phase1, marks.phase2), 1u);
    EXPECT_EQ(framesBetween(frames, marks.phase2, marks.phase3), 1u);
    EXPECT_EQ(framesBetween(frames, marks.phase3, marks.end), 1u);
    for (const char* zof : {"IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof", "IMAGES/telephonemove2.zof"})
        EXPECT_NE(findLine(log, std::string("Tarvelin3DV3:: Probleme lors d'une tentative de lecture de:<") + zof + ">"),
                  std::string::npos)
            << log;
    EXPECT_NE(findLine(log, "Tarvelin3DV3:: impossible de charger 'IMAGES/Font.bmp'"), std::string::npos) << log;
    EXPECT_NE(findLine(log, "[Vireo-Lunt2 Warning]:: Attention, <Fichier de textes introuvable: IMAGES/text-zelvanore.txt>"),
              std::string::npos)
        << log;
    EXPECT_EQ(showErrors(folder), "");
}

TEST_F(Show, ConfigurationWithoutItsOpeningTagShowsTheErrorBoxAndExitsWith255)
{
    folder.write("IMAGES/config-zelvanore.txt", configText(false, "a.zof", "b.zof", "c.zof"));
    process = startShow(folder);
    const std::string title = "Le fichier de configuration n'est pas un fichier de type Configuration pour ce VorarUraz!!";
    // The apostrophe of the title stands as "." in the pattern, out of the shell's way.
    std::string pattern = title;
    std::replace(pattern.begin(), pattern.end(), '\'', '.');
    const std::string box = childprocess::commandOutput("timeout 20 xdotool search --sync --name '^" + pattern + "$' | head -n 1");
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(childprocess::commandOutput("xdotool getwindowname " + box), title + "\n");
    ASSERT_FALSE(box.empty());
    const std::string boxWindow = box.substr(0, box.find('\n'));
    // The box waits for the user, before any display is opened.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(showEnded(process));
    EXPECT_TRUE(probeFrames(folder).empty());
    std::system(("import -depth 8 -window " + boxWindow + " " + folder.file("box.ppm") + " 2>/dev/null").c_str());
    // The title drawn inside the window on its top line (no window manager draws a title bar
    // here), then the body: the text "[OveltTools Error]" in dark pixels beside the red icon, 18
    // cells of the 6-pixel "fixed" font wide. The title line takes the icon 23 pixels down.
    const FrameImage image = readPpmImage(folder.file("box.ppm"));
    ASSERT_GT(image.width, 100);
    // Inside the red disc, above the white cross.
    const unsigned char* icon = &image.rgb[(47u * image.width + 36) * 3];
    EXPECT_GT(icon[0], 150);
    EXPECT_LT(icon[1], 60);
    // The horizontal extent of the dark pixels in rows [top, bottom) from x = from on.
    const auto darkWidth = [&](int top, int bottom, int from) {
        int left = image.width;
        int right = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = from; x < image.width; ++x) {
                const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
                if (p[0] < 80 && p[1] < 80 && p[2] < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right - left;
    };
    EXPECT_NEAR(darkWidth(18, 38, 0), static_cast<int>(title.size()) * 6, 6) << "the title line";
    EXPECT_NEAR(darkWidth(48, 73, 60), 18 * 6, 6) << "the body beside the icon";
    pressKey(boxWindow, "Return");
    EXPECT_EQ(waitForShow(process, seconds(20)), 255);
    EXPECT_EQ(showLog(folder), "");
    EXPECT_EQ(showErrors(folder), "");
}

TEST_F(Show, KeyInPhaseOneEndsTheShowAfterOneFrameOfEachLaterPhase)
{
    writeBuiltInFixtures(folder, 100000, 0);
    folder.write("IMAGES/config-zelvanore.txt",
                 configText(true, "IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof", "IMAGES/telephonemove2.zof"));
    writeBoxObject(folder, "IMAGES/ville.lwo", 1.0f);
    writeBoxObject(folder, "IMAGES/tel.lwo", 0.5f);
    process = startShow(folder);
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, 3, seconds(30)));
    pressKey(window, "space");
    EXPECT_EQ(waitForShow(process, seconds(30)), 0);

    const std::string log = showLog(folder);
    const PhaseMarks marks = phaseMarks(log, "IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof",
                                        "IMAGES/telephonemove2.zof");
    ASSERT_NE(marks.phase3, std::string::npos) << log;
    const std::vector<ProbeFrame> frames = probeFrames(folder);
    EXPECT_GE(framesBetween(frames, marks.phase1, marks.phase2), 3u);
    EXPECT_EQ(framesBetween(frames, marks.phase2, marks.phase3), 1u);
    EXPECT_EQ(framesBetween(frames, marks.phase3, marks.end), 1u);
    // Each later phase still loads everything: the interface object and its font.
    EXPECT_NE(log.find("Tarvelin3DV3:: tel.lwo Chargement ok", marks.phase1), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - std::string("Tarvelin3DV3::  nous quitte \n").size()), "Tarvelin3DV3::  nous quitte \n");
    EXPECT_EQ(showErrors(folder), "");
}

// ---- Asked to end, and left without a display ----

constexpr char kQuitLine[] = "[Vireo-Lunt2 Warning]:: Attention, <Fermeture demandee>";

// How the show is asked to end: the signals of a terminal's Ctrl-C and of a logout or kill, and
// the window manager's close (its close button).
enum class EndRequest { Sigterm, Sigint, WindowClose };

struct EndCase {
    const char* name;
    EndRequest request;
    bool inTextPhase;  // else in phase 1
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

const EndCase kEndCases[] = {
    {"SIGTERM in phase 1", EndRequest::Sigterm, false},
    {"SIGINT in phase 1", EndRequest::Sigint, false},
    {"close request in phase 1", EndRequest::WindowClose, false},
    {"SIGTERM in the text phase", EndRequest::Sigterm, true},
    {"SIGINT in the text phase", EndRequest::Sigint, true},
    {"close request in the text phase", EndRequest::WindowClose, true},
};

class AskedToEnd : public PrivateShowTest, public testing::WithParamInterface<EndCase> {};

// The request ends the show along its own path, as the key that ends the phase does: the later
// phases still load and show one frame each, the scene is destroyed, the status is 0; the log
// says once that the end was asked for.
TEST_P(AskedToEnd, EndsTheShowAlongItsOwnPathWithStatusZero)
{
    const EndCase& c = GetParam();
    // Phase 1 runs for ever unless ended; in the text-phase cases it shows 3 frames, phase 2 11.
    writeBuiltInFixtures(folder, c.inTextPhase ? 2 : 100000, 0);
    process = startShow(folder);
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, c.inTextPhase ? 3 + 11 + 5 : 3, seconds(60)));
    if (c.request == EndRequest::WindowClose)
        ASSERT_TRUE(requestWindowClose(window));
    else
        ASSERT_EQ(kill(process.pid, c.request == EndRequest::Sigterm ? SIGTERM : SIGINT), 0);
    EXPECT_EQ(waitForShow(process, seconds(30)), 0);

    const std::string log = showLog(folder);
    const PhaseMarks marks = phaseMarks(log, "IMAGES/ville-zelvanore.zof", "IMAGES/telephonemove1.zof",
                                        "IMAGES/telephonemove2.zof");
    ASSERT_NE(marks.phase3, std::string::npos) << log;
    const size_t quit = findLine(log, kQuitLine);
    ASSERT_NE(quit, std::string::npos) << log;
    EXPECT_EQ(findLine(log, kQuitLine, quit + 1), std::string::npos) << "said once:\n" << log;
    const std::vector<ProbeFrame> frames = probeFrames(folder);
    if (c.inTextPhase) {
        EXPECT_GT(quit, marks.phase3) << log;
        EXPECT_GE(framesBetween(frames, marks.phase3, marks.end), 5u);
    } else {
        EXPECT_GT(quit, marks.phase1) << log;
        EXPECT_LT(quit, marks.phase2) << log;
        EXPECT_EQ(framesBetween(frames, marks.phase2, marks.phase3), 1u);
        EXPECT_EQ(framesBetween(frames, marks.phase3, marks.end), 1u);
    }
    EXPECT_EQ(log.substr(log.size() - std::string("Tarvelin3DV3::  nous quitte \n").size()), "Tarvelin3DV3::  nous quitte \n");
    EXPECT_EQ(showErrors(folder), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, AskedToEnd, testing::ValuesIn(kEndCases));

// The X server ends under the show: within a second the show is gone, with a line naming the
// display and the status of its fatal errors. (Xlib's own ending ran SDL's shut-down into the dead
// connection, where it waited for ever at full speed.)
TEST_F(Show, EndsWithinASecondWhenItsDisplayGoesAway)
{
    writeBuiltInFixtures(folder, 100000, 0);
    process = startShow(folder, {}, {kWithoutShaderCacheThread});
    ASSERT_FALSE(showWindow(process, seconds(60)).empty());
    ASSERT_TRUE(waitForFrames(process, folder, 3, seconds(60)));
    const std::string name = display.name();
    display.end();
    EXPECT_EQ(waitForShow(process, seconds(1)), 255) << "-1: still running a second after the display went away";
    const std::string log = showLog(folder);
    EXPECT_NE(findLine(log, "[Vireo-Lunt2 Warning]:: Attention, <Connexion a l'ecran " + name + " perdue>"),
              std::string::npos)
        << log;
}

TEST_F(Show, PhaseThreeIgnoresOtherKeysPlaysFunctionKeysAndEndsOnEscape)
{
    writeBuiltInFixtures(folder, 2, 0);
    folder.write("IMAGES/config-zelvanore.txt",
                 "<Zelvanore_config_file>\n<main_module_file> 'Musics/main.xm'\n<module_file> 'Musics/un.xm'\n"
                 "<module_file> 'Musics/deux.xm'\n<module_file> 'NONE'\n<ville_lwo_file> 'IMAGES/ville-zelvanore.lwo'\n"
                 "<ville_zof_file> 'IMAGES/ville-zelvanore.zof'\n<interface_lwo_file1> 'IMAGES/telephone2.lwo'\n"
                 "<interface_zof_file1> 'IMAGES/telephonemove1.zof'\n<interface_zof_file2> 'IMAGES/telephonemove2.zof'\n<end>\n");
    process = startShow(folder);
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, 3 + 11 + 5, seconds(30)));
    for (const char* key : {"a", "Return", "F3", "F1"})
        pressKey(window, key);
    const size_t framesAfterKeys = probeFrames(folder).size();
    ASSERT_TRUE(waitForFrames(process, folder, framesAfterKeys + 10, seconds(20)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);

    const std::string log = showLog(folder);
    const std::string cwd = " a partir d chemin <" + folder.path + ">>\n";
    EXPECT_NE(log.find("<Probleme de jouer le module :<Musics/un.xm>" + cwd), std::string::npos) << log;
    // F3's entry reads NONE: nothing is played.
    EXPECT_EQ(log.find("NONE"), std::string::npos) << log;
    EXPECT_EQ(log.find("deux.xm"), std::string::npos) << log;
    EXPECT_EQ(showErrors(folder), "");
}

TEST_F(Show, TextPageScrollsInFromTheRightRestsAndSlidesOut)
{
    writeBuiltInFixtures(folder, 4, 0);
    folder.write("IMAGES/telephonemove1.zof", cameraAnimation(4));
    // Phases 1 and 2 show 5 frames each, so phase 3's frame f is frame 10 + f.
    const std::vector<long> phase3Frames = {1, 2, 11, 161, 162, 163, 400, 801, 802, 803, 963};
    std::vector<long> captures;
    for (long f : phase3Frames)
        captures.push_back(10 + f);
    process = startShow(folder, captures);
    const std::string window = showWindow(process, seconds(60));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitForFrames(process, folder, 10 + 963, seconds(120)));
    pressKey(window, "Escape");
    EXPECT_EQ(waitForShow(process, seconds(20)), 0);

    struct Case {
        long frame;
        int x;   // -1: nothing on screen
    };
    const Case cases[] = {{1, -1}, {2, 638}, {11, 620}, {161, 320}, {162, 318}, {163, 318},
                          {400, 318}, {801, 318}, {802, 320}, {803, 322}, {963, -1}};
    for (const Case& c : cases) {
        const FrameImage image = capturedFrame(folder, 10 + c.frame);
        ASSERT_EQ(image.width, 640) << "frame " << c.frame;
        // Line 0 stands at y = 50 (rows 34 to 50), line 2 at y = 80; line 1 is empty.
        EXPECT_EQ(leftmostLit(image, 42), c.x) << "frame " << c.frame;
        EXPECT_EQ(leftmostLit(image, 72), c.x) << "frame " << c.frame;
        EXPECT_EQ(leftmostLit(image, 57), -1) << "frame " << c.frame;
        if (c.x >= 0) {
            // "AB": two 16-pixel squares, the second 9 pixels after the first.
            EXPECT_EQ(rightmostLit(image, 42), std::min(c.x + 24, 639)) << "frame " << c.frame;
        }
    }
}

}  // namespace
