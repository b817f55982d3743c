// Entry routine of the show.
#include "show/show.h"
#include "tools/commandline/commandline.h"

#include "platform/platform.h"

#include <cstdlib>
#include <string>

namespace {

constexpr char kProgram[] = "zelvanore";
constexpr char kUsage[] =
    "usage: zelvanore\n"
    "Plays the show of the current folder (IMAGES/config-zelvanore.txt, the objects, animations,\n"
    "text pages and modules it names). F1 to F12 choose the music in the text phase, Esc ends it.\n";

// The show can no longer be seen: it says which display went away and ends as its fatal errors
// do, without a box (there is no display left to show one on).
void logLostDisplay(const char* displayName)
{
    warning(("Connexion a l'ecran " + std::string(displayName) + " perdue").c_str());
}

}  // namespace

int main(int argc, char* argv[])
{
    const commandline::Request request = commandline::request(argc, argv);
    if (request != commandline::Request::Run)
        return commandline::answer(request, kProgram, kUsage);
    // The show reads everything from its folder and takes nothing on its command line.
    if (argc > 1)
        return commandline::usageError(kProgram,
                                       (argv[1][0] == '-' ? "unknown option " : "unexpected argument ") + std::string(argv[1]),
                                       kUsage);
    startLogFiles();
    // SDL's start-up layer shuts SDL down at process exit on the platforms that have one;
    // here the entry routine takes its place, also for the exits of the fatal boxes.
    std::atexit(SDL_Quit);
    endOnLostDisplay(logLostDisplay, -1);
    endProcess(runShow());
}
