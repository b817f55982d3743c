// zelvanore-pack check|windows|web|deb: the command line. Exit status: 0 done (a check without
// errors), 1 errors in the folder or a package that could not be written, 2 a wrong command line.
#include "pack/pack.h"
#include "tools/commandline/commandline.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace pack;

// Printed both for --help and after a wrong command line. What is accepted is decided by parse and
// validate, and the default version is set in validate, so a new option or command means changing
// those as well as this text.
constexpr const char* kUsage =
    "usage: zelvanore-pack check [DIR] [--json]\n"
    "       zelvanore-pack windows DIR OUT.zip [--player DIR] [--force]\n"
    "       zelvanore-pack web DIR OUT.zip [--player DIR] [--force]\n"
    "       zelvanore-pack deb DIR OUT.deb --name NAME [--version V] [--force]\n"
    "       zelvanore-pack disk DIR OUT.disk [--force]\n"
    "check reads the show folder DIR (default: the current folder) as the show would and prints one line a\n"
    "finding, \"error: PATH: message\" or \"warning: PATH: message\", then a summary (--json: one JSON object).\n"
    "windows, web and deb pack DIR with the show's player: a zip that runs by double-click on Windows, a zip\n"
    "of static files for any web server, a Debian package zelvanore-NAME (version V, 1.0 by default). A\n"
    "folder whose check has errors is not packed unless --force is given. The players come from the\n"
    "installed Zelvanore package, else from build-windows/player/ and build-web/ of the source tree, else\n"
    "from --player DIR. disk writes the web disk alone: NAME.disk beside a page plays at index.html?disk=NAME.\n";

// parse fills json, the operands and the request's options; validate then copies the operands into
// the request. runCheck reads operands and json, while runPack reads only the request.
struct Arguments {
    std::string command;
    std::vector<std::string> operands;
    bool json = false;
    PackRequest request;
};

int usageError(const std::string& problem)
{
    return commandline::usageError("zelvanore-pack", problem, kUsage);
}

// Returns the exit status so that a caller can end with "return failure(...)". The message goes to
// stderr, apart from the findings on stdout.
int failure(const std::string& message)
{
    std::fprintf(stderr, "zelvanore-pack: %s\n", message.c_str());
    return 1;
}

// The options and operands after the command; the problem, or empty.
std::string parse(int argc, char** argv, Arguments& args)
{
    // Starts at 2, since argv[0] is the program and argv[1] the command main has already taken.
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        bool takesValue = word == "--player" || word == "--name" || word == "--version";
        // Tested before any option is matched, so that each argv[++i] below stays inside the
        // array. The next word is taken as the value whatever it looks like: "--name --force" sets
        // the name to "--force", which packDeb then refuses for its first character.
        if (takesValue && i + 1 >= argc)
            return word + " expects a value";
        // An option counts only with its own commands; with another it falls through to "unknown
        // option". A lone "-" is kept as an operand.
        if (word == "--json" && args.command == "check")
            args.json = true;
        else if (word == "--force" && args.command != "check")
            args.request.force = true;
        else if (word == "--player" && (args.command == "windows" || args.command == "web"))
            args.request.player = argv[++i];
        else if (word == "--name" && args.command == "deb")
            args.request.name = argv[++i];
        else if (word == "--version" && args.command == "deb")
            args.request.version = argv[++i];
        else if (word.size() > 1 && word[0] == '-')
            return "unknown option " + word + " for " + args.command;
        else
            args.operands.push_back(word);
    }
    return "";
}

// The operands each command takes, and what it must be given.
std::string validate(Arguments& args)
{
    // check returns before the request is filled, as runCheck works from the operands alone.
    if (args.command == "check")
        return args.operands.size() > 1 ? "check takes at most one folder" : "";
    // The command is judged only here, after parse, so "foo --json" is reported as an unknown
    // option for foo rather than an unknown command.
    if (args.command != "windows" && args.command != "web" && args.command != "deb" && args.command != "disk")
        return "unknown command " + args.command;
    if (args.operands.size() != 2)
        return args.command + " takes a folder and an output file";
    if (args.command == "deb" && args.request.name.empty())
        return "deb needs --name NAME";
    if (args.request.version.empty())
        args.request.version = "1.0";
    // From here on the request is complete: runPack and the packers need nothing else from the
    // command line.
    args.request.target = args.command;
    args.request.folder = args.operands[0];
    args.request.output = args.operands[1];
    return "";
}

int runCheck(const Arguments& args)
{
    CheckReport report = checkShowFolder(args.operands.empty() ? "." : args.operands[0]);
    std::string text = args.json ? jsonReport(report) : textReport(report);
    std::fputs(text.c_str(), stdout);
    // Warnings alone still give 0; only errors make the check fail.
    return report.errors() > 0 ? 1 : 0;
}

const char* playerTitle(const std::string& target)
{
    // Called only for windows and web, since deb and disk look for no player, so whatever is not
    // windows is the web player.
    return target == "windows" ? "Windows player" : "web player";
}

int runPack(const Arguments& args, const char* program)
{
    const PackRequest& request = args.request;
    // The folder is checked anew for each package, and the same report is handed to the packer:
    // packDeb takes its list of show files from it.
    CheckReport report = checkShowFolder(request.folder);
    if (!report.findings.empty())
        std::fputs(textReport(report).c_str(), stdout);
    // Only errors stop the packing; the findings have been printed by then, so the user sees the
    // reasons either way.
    if (report.errors() > 0 && !request.force)
        return failure(request.folder + " has errors: nothing written (--force packs it all the same)");
    std::string problem;
    if (request.target == "deb") {
        problem = packDeb(request, report);
    } else if (request.target == "disk") {
        problem = packDisk(request, report);
    } else {
        // A failed search is told through problem, so it has to be tested before player is used.
        PlayerPlace player = findPlayer(request.target, request.player, program, problem);
        if (!problem.empty())
            return failure(problem);
        std::printf("zelvanore-pack: %s from %s (%s)\n", playerTitle(request.target), player.folder.c_str(),
                    player.how.c_str());
        problem = request.target == "windows" ? packWindows(request, report, player) : packWeb(request, report, player);
    }
    if (!problem.empty())
        return failure(problem);
    // The count is of the show files in the report; a launcher or manual page added to the package
    // is not in it.
    std::printf("zelvanore-pack: wrote %s (%zu files of %s)\n", request.output.c_str(), report.files.size(),
                request.folder.c_str());
    return 0;
}

// The shared --help and --version, except that after the deb command "--version V" gives the
// package's version.
commandline::Request sharedRequest(int argc, char** argv)
{
    std::vector<char*> kept(argv, argv + argc);
    // For "deb DIR OUT.deb --version 2.0" both the option and its value are dropped, and the
    // shared code sees no request for the program's version. A "--version" with nothing after it
    // is kept and treated like any other.
    if (argc > 1 && std::string(argv[1]) == "deb") {
        kept.assign(argv, argv + 2);
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == "--version" && i + 1 < argc)
                ++i;
            else
                kept.push_back(argv[i]);
        }
    }
    // Only this copy of the pointers is shortened; argv is unchanged, so parse still finds
    // --version and its value.
    return commandline::request(static_cast<int>(kept.size()), kept.data());
}

}  // namespace

int main(int argc, char** argv)
{
    // Asked before the argument count is tested, so that --help works without a command.
    commandline::Request request = sharedRequest(argc, argv);
    if (request != commandline::Request::Run)
        return commandline::answer(request, "zelvanore-pack", kUsage);
    if (argc < 2)
        return usageError("a command is needed");
    Arguments args;
    // The count test above makes argv[1] certain to exist here.
    args.command = argv[1];
    std::string problem = parse(argc, argv, args);
    if (problem.empty())
        problem = validate(args);
    if (!problem.empty())
        return usageError(problem);
    // argv[0] goes along because findPlayer takes the program's own path as one of its inputs.
    return args.command == "check" ? runCheck(args) : runPack(args, argv[0]);
}
