// The error box over Xlib and its one-line fallback, and fatalError's exit.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/childprocess/childprocess.h"
#include "tests/platform/privatedisplay.h"

// Included after gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

using childprocess::commandFirstLine;
using childprocess::finishFunction;
using childprocess::FunctionRun;
using childprocess::running;
using childprocess::startFunction;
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

// A window's pixels as the server holds them, row by row; empty when it cannot be read.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const WindowImage& other) const
    {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

WindowImage grabWindow(unsigned long window)
{
    WindowImage image;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes)) {
        XImage* grab = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (grab) {
            image.width = attributes.width;
            image.height = attributes.height;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    image.pixels.push_back(XGetPixel(grab, x, y));
            XDestroyImage(grab);
        }
    }
    XCloseDisplay(display);
    return image;
}

// The box's picture once drawing has settled: two grabs in a row alike and more than one colour.
WindowImage settledImage(const std::string& window)
{
    WindowImage last;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(milliseconds(50));
        WindowImage image = grabWindow(std::stoul(window));
        const bool drawn = !image.pixels.empty() &&
                           std::any_of(image.pixels.begin(), image.pixels.end(),
                                       [&](unsigned long p) { return p != image.pixels[0]; });
        if (drawn && image == last)
            return image;
        last = image;
    }
    return last;
}

// The first row holding the icon's red (a 24-bit true-colour screen), or -1.
int iconTopRow(const WindowImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long p = image.pixels[size_t(y) * image.width + x];
            if (((p >> 16) & 0xff) > 0x80 && ((p >> 8) & 0xff) < 0x40 && (p & 0xff) < 0x40)
                return y;
        }
    }
    return -1;
}

// The box's window, found by its exact title once it is on screen; empty when it does not appear
// in time. The box names its window before it asks for keys and clicks, and maps it only after:
// a key sent to a window found by name alone may come before the box listens, and is lost.
std::string findBox(const std::string& title)
{
    return commandFirstLine("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null");
}

TEST(ErrorBox, WithoutDisplayWritesTitleAndBodyOnOneLine)
{
    FunctionRun run = startFunction([] {
        unsetenv("DISPLAY");
        showErrorBox("Titre", "[OveltTools Error]");
    });
    std::string output;
    EXPECT_EQ(finishFunction(run, &output, milliseconds(5000)), 0);
    EXPECT_EQ(output, "Titre [OveltTools Error]\n");
}

TEST(ErrorBox, FatalErrorPutsTheMessageInTheTitleAndExitsWithMinusOne)
{
    FunctionRun run = startFunction([] {
        unsetenv("DISPLAY");
        fatalError("Ouverture Ecran Impossible");
    });
    std::string output;
    EXPECT_EQ(finishFunction(run, &output, milliseconds(5000)), 255);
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
        {"Return", [](const std::string& w) { pressAndReleaseKey(w, "Return"); }},
        {"Escape", [](const std::string& w) { pressAndReleaseKey(w, "Escape"); }},
        {"keypad Enter", [](const std::string& w) { pressAndReleaseKey(w, "KP_Enter"); }},
        {"click on OK", [](const std::string& w) {
             const std::string geometry = "xdotool getwindowgeometry --shell " + w + " | sed -n ";
             const int x = std::atoi(commandFirstLine(geometry + "'s/^WIDTH=//p'").c_str()) / 2;
             // The button sits 20 pixels above the bottom edge and is 26 high.
             const int y = std::atoi(commandFirstLine(geometry + "'s/^HEIGHT=//p'").c_str()) - 33;
             std::system(("xdotool mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                          " click 1").c_str());
         }},
        {"window closed", [](const std::string& w) { sendDeleteRequest(std::stoul(w)); }},
    };
    for (const Case& c : cases) {
        const std::string title = std::string("Boite ") + c.name;
        FunctionRun run = startFunction([&] {
            showErrorBox(title.c_str(), "Corps du message");
            std::printf("returned\n");
        });
        const std::string window = findBox(title);
        if (window.empty()) {
            std::string output;
            finishFunction(run, &output, milliseconds(0));
            ADD_FAILURE() << c.name << ": no box appeared; output: " << output;
            continue;
        }
        // Other keys, and clicks beside the button, leave the box open.
        std::system(("xdotool key --window " + window + " a space").c_str());
        std::system(("xdotool mousemove --window " + window + " 5 5 click 1").c_str());
        std::this_thread::sleep_for(milliseconds(200));
        EXPECT_TRUE(running(run.pid)) << c.name;
        c.close(window);
        std::string output;
        EXPECT_EQ(finishFunction(run, &output, milliseconds(5000)), 0) << c.name;
        EXPECT_EQ(output, "returned\n") << c.name;
    }
}

// A bare X server draws no title bar: the title must read inside the window, above the body,
// while the window keeps it as its name (found by it below).
TEST(ErrorBox, DrawsItsTitleInsideTheWindowAboveTheBody)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    const std::string body = "[OveltTools Error]";
    const std::vector<std::string> titles = {"Ouverture Ecran Impossible", "Init Librairie SDL Impossible",
                                             "Ouverture Ecran Impossible"};
    std::vector<WindowImage> images;
    for (const std::string& title : titles) {
        FunctionRun run = startFunction([&] { showErrorBox(title.c_str(), body.c_str()); });
        const std::string window = findBox(title);
        ASSERT_FALSE(window.empty()) << title;
        images.push_back(settledImage(window));
        std::string output;
        finishFunction(run, &output, milliseconds(0));
    }
    ASSERT_FALSE(images[0].pixels.empty());
    EXPECT_TRUE(images[0] == images[2]) << "the same box draws alike";
    ASSERT_EQ(images[0].width, images[1].width);
    ASSERT_EQ(images[0].height, images[1].height);
    // The icon's first row marks where the body's line begins; the titles differ only above it.
    const WindowImage& a = images[0];
    const WindowImage& b = images[1];
    int lastDifferentRow = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t at = size_t(y) * a.width + x;
            if (a.pixels[at] != b.pixels[at])
                lastDifferentRow = y;
        }
    }
    const int firstIconRow = iconTopRow(a);
    EXPECT_GE(lastDifferentRow, 0) << "the title is drawn inside the window";
    EXPECT_GE(firstIconRow, 0);
    EXPECT_LT(lastDifferentRow, firstIconRow) << "the title sits above the icon and the body";
}

}  // namespace
