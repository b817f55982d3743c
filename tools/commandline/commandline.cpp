// The shared command-line conventions.
#include "tools/commandline/commandline.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace commandline {

// Sorts a command line into help, version or a normal run, and turns the first two and wrong usage
// into printed text and an exit status. oneOperandOrExit joins these steps for one-operand
// programs; an empty result means carry on with argv[1].
Request request(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Request::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Request::Version;
    }
    return Request::Run;
}

int answer(Request request, const char* program, const char* usage)
{
    if (request == Request::Version)
        std::printf("%s %s\n", program, version());
    else
        std::fputs(usage, stdout);
    // Output is buffered, so a failed write, to a full disk for example, may only show at the
    // flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int usageError(const char* program, const std::string& problem, const char* usage)
{
    if (!problem.empty())
        std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    std::fputs(usage, stderr);
    return kUsageStatus;
}

const char* version()
{
    return ZELVA_VERSION;
}

std::optional<int> oneOperandOrExit(int argc, char** argv, const char* program, const char* usage)
{
    const Request wanted = request(argc, argv);
    if (wanted != Request::Run)
        return answer(wanted, program, usage);
    // Checked before the count so that a lone unknown option is named. An operand starting with a
    // dash is refused too.
    if (argc == 2 && argv[1][0] == '-')
        return usageError(program, std::string("unknown option ") + argv[1], usage);
    if (argc != 2)
        return usageError(program, "", usage);
    return std::nullopt;
}

}  // namespace commandline
