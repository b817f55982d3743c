// The SDL window: mode flags, the second open, closing, and the two fatal failures.
#include "platform/platform.h"
#include "tests/childprocess/childprocess.h"
#include "tests/platform/privatedisplay.h"

#include <gtest/gtest.h>

namespace {

using childprocess::finishFunction;
using childprocess::FunctionRun;
using childprocess::startFunction;
using std::chrono::milliseconds;

// Runs openVideo and closeVideo in child processes and compares what each child prints and its
// exit status with what is expected. The separate process matters because a fatal failure ends the
// program that called openVideo, and because each child starts SDL afresh. Tests that need an X
// server make a PrivateDisplay first, so that the child inherits its DISPLAY, and are skipped when
// no server starts.
TEST(Video, OpensAWindowedOpenGLSurfaceAndReleasesItOnce)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    FunctionRun run = startFunction([] {
        SDL_Surface* first = openVideo(640, 480, 0, 0, 1);
        // Prints width, height, the OpenGL flag and the fullscreen flag; "640 480 1 0" is a
        // windowed OpenGL surface.
        std::printf("%d %d %d %d\n", first->w, first->h, (first->flags & SDL_OPENGL) != 0,
                    (first->flags & SDL_FULLSCREEN) != 0);
        // A second open asks for the new mode without starting SDL again.
        SDL_Surface* second = openVideo(320, 240, 0, 0, 1);
        // The last number is 1 when the global screenSurface follows the second open.
        std::printf("%d %d %d\n", second->w, second->h, second == screenSurface);
        closeVideo();
        std::printf("%d\n", screenSurface == nullptr);
        // With screenSurface already null, a second close must do nothing, and the child must
        // still end with status 0.
        closeVideo();
        SDL_Quit();
    });
    std::string output;
    EXPECT_EQ(finishFunction(run, &output, milliseconds(20000)), 0);
    EXPECT_EQ(output, "640 480 1 0\n320 240 1\n1\n");
}

// The value 2 counts as off for both arguments, so {2, 2} gives a plain window. A caller passing
// some other nonzero number for "true" does not get the mode.
TEST(Video, CountsFlagsAsTrueOnlyWhenTheyEqualOne)
{
    PrivateDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "needs Xvfb";
    struct Case {
        int fullscreen;
        int opengl;
        const char* flags;   // "opengl fullscreen"
    };
    // The arguments come as fullscreen then opengl, but the output has opengl first: {1, 0} prints
    // "0 1".
    const Case cases[] = {{1, 1, "1 1\n"}, {2, 2, "0 0\n"}, {0, 1, "1 0\n"}, {1, 0, "0 1\n"}};
    for (const Case& c : cases) {
        FunctionRun run = startFunction([&] {
            SDL_Surface* surface = openVideo(640, 480, 0, c.fullscreen, c.opengl);
            std::printf("%d %d\n", (surface->flags & SDL_OPENGL) != 0, (surface->flags & SDL_FULLSCREEN) != 0);
            SDL_Quit();
        });
        std::string output;
        EXPECT_EQ(finishFunction(run, &output, milliseconds(20000)), 0) << c.fullscreen << " " << c.opengl;
        EXPECT_EQ(output, c.flags) << c.fullscreen << " " << c.opengl;
    }
}

// The expected output is the whole output, so it also proves that openVideo does not return: "not
// reached" would show up in it.
TEST(Video, NoDisplayEndsThroughTheFatalBox)
{
    struct Case {
        const char* name;
        const char* display;  // null: no DISPLAY at all
        const char* driver;   // SDL_VIDEODRIVER, null when not set
        const char* output;
        int status;
    };
    const Case cases[] = {
        // SDL cannot start the driver asked for.
        {"x11 asked for, no display", nullptr, "x11", "Init Librairie SDL Impossible [OveltTools Error]\n", 255},
        // SDL would fall back to a driver that draws nowhere: the show must not run unseen.
        {"no display", nullptr, nullptr, "Ouverture Ecran Impossible [OveltTools Error]\n", 255},
        {"a display that does not answer", ":77", nullptr, "Ouverture Ecran Impossible [OveltTools Error]\n", 255},
    };
    for (const Case& c : cases) {
        FunctionRun run = startFunction([&] {
            // The environment is changed inside the child, so neither this process nor the next
            // case sees it. A null entry removes the variable, which would otherwise be inherited
            // from the machine running the test.
            if (c.display)
                setenv("DISPLAY", c.display, 1);
            else
                unsetenv("DISPLAY");
            if (c.driver)
                setenv("SDL_VIDEODRIVER", c.driver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            openVideo(640, 480, 0, 0, 1);
            std::printf("not reached\n");
        });
        std::string output;
        EXPECT_EQ(finishFunction(run, &output, milliseconds(20000)), c.status) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
    }
}

// The counterpart of the "no display" case above: the same missing DISPLAY is accepted once
// SDL_VIDEODRIVER names the off-screen driver. No private X server is needed here.
TEST(Video, AnOffScreenDriverAskedForByTheUserIsKept)
{
    FunctionRun run = startFunction([] {
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_Surface* surface = openVideo(640, 480, 0, 0, 1);
        // Width and the OpenGL flag: the off-screen surface must still carry OpenGL.
        std::printf("%d %d\n", surface->w, (surface->flags & SDL_OPENGL) != 0);
        SDL_Quit();
    });
    std::string output;
    EXPECT_EQ(finishFunction(run, &output, milliseconds(20000)), 0);
    EXPECT_EQ(output, "640 1\n");
}

}  // namespace
