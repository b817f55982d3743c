// lwosample [--lwo3] OUT.lwo: writes a small textured object (a crate on a floor) for trying the
// tools, as LWO2 or, with --lwo3, as LightWave 2018 and later save it.
#include "tools/commandline/commandline.h"
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kProgram[] = "lwosample";
constexpr char kUsage[] =
    "usage: lwosample [--lwo3] OUT.lwo\n"
    "Writes a small textured LightWave object (a crate on a floor) to OUT.lwo: LWO2, or LWO3 with --lwo3.\n";

}  // namespace

int main(int argc, char** argv)
{
    const commandline::Request request = commandline::request(argc, argv);
    if (request != commandline::Request::Run)
        return commandline::answer(request, kProgram, kUsage);
    bool lwo3 = false;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lwo3") == 0)
            lwo3 = true;
        else if (argv[i][0] == '-')
            return commandline::usageError(kProgram, std::string("unknown option ") + argv[i], kUsage);
        else if (out)
            return commandline::usageError(kProgram, "", kUsage);
        else
            out = argv[i];
    }
    if (!out)
        return commandline::usageError(kProgram, "", kUsage);
    const lwo::Object sample = lwo::crateSample();
    if (!lwo::writeFile(out, lwo3 ? lwo::writeLwo3(sample) : lwo::writeLwo2(sample))) {
        std::fprintf(stderr, "lwosample: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
