// The error box over Xlib and its one-line fallback, and fatalError's exit.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/platform/childprocess.h"
#include "tests/platform/privatedisplay.h"

// Included after gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

#include <csignal>

namespace {

using std::chrono::milliseconds;

// Sends the window manager's close request, as a title-bar close button would.
void sendDeleteRequest(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

// The box's window, found by its exact title; empty when it does not appear in time.
std::string findBox(const std::string& title)
{
    return commandOutput("timeout 10 xdotool search --sync --name '^" + title + "$' 2>/dev/null");
}

TEST(ErrorBox, WithoutDisplayWritesTitleAndBodyOnOneLine)
{
    ChildRun run = startChild([] {
        unsetenv("DISPLAY");
        showErrorBox("Titre", "[OveltTools Error]");
    });
    std::string output;
    EXPECT_EQ(finishChild(run, &output, milliseconds(5000)), 0);
    EXPECT_EQ(output, "Titre [OveltTools Error]\n");
}

TEST(ErrorBox, FatalErrorPutsTheMessageInTheTitleAndExitsWithMinusOne)
{
    ChildRun run = startChild([] {
        unsetenv("DISPLAY");
        fatalError("Ouverture Ecran Impossible");
    });
    std::string output;
    EXPECT_EQ(finishChild(run, &output, milliseconds(5000)), 255);
    EXPECT_EQ(output, "Ouverture Ecran Impossible [OveltTools Error]\n");
}

TEST(ErrorBox, WaitsForTheUserAndClosesOnEachWay)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    struct Case {
        const char* name;
        std::function<void(const std::string& window)> close;
    };
    const std::vector<Case> cases = {
        {"Return", [](const std::string& w) { std::system(("xdotool key --window " + w + " Return").c_str()); }},
        {"Escape", [](const std::string& w) { std::system(("xdotool key --window " + w + " Escape").c_str()); }},
        {"keypad Enter", [](const std::string& w) { std::system(("xdotool key --window " + w + " KP_Enter").c_str()); }},
        {"click on OK", [](const std::string& w) {
             const std::string width = commandOutput("xdotool getwindowgeometry --shell " + w + " | sed -n 's/^WIDTH=//p'");
             const int x = std::atoi(width.c_str()) / 2;
             std::system(("xdotool mousemove --window " + w + " " + std::to_string(x) + " 85 click 1").c_str());
         }},
        {"window closed", [](const std::string& w) { sendDeleteRequest(std::stoul(w)); }},
    };
    for (const Case& c : cases) {
        const std::string title = std::string("Boite ") + c.name;
        ChildRun run = startChild([&] {
            showErrorBox(title.c_str(), "Corps du message");
            std::printf("returned\n");
        });
        const std::string window = findBox(title);
        if (window.empty()) {
            std::string output;
            finishChild(run, &output, milliseconds(0));
            ADD_FAILURE() << c.name << ": no box appeared; output: " << output;
            continue;
        }
        // Other keys, and clicks beside the button, leave the box open.
        std::system(("xdotool key --window " + window + " a space").c_str());
        std::system(("xdotool mousemove --window " + window + " 5 5 click 1").c_str());
        std::this_thread::sleep_for(milliseconds(200));
        EXPECT_TRUE(childRunning(run)) << c.name;
        c.close(window);
        std::string output;
        EXPECT_EQ(finishChild(run, &output, milliseconds(5000)), 0) << c.name;
        EXPECT_EQ(output, "returned\n") << c.name;
    }
}

}  // namespace
