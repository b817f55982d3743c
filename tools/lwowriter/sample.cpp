// lwosample OUT.lwo: writes a small textured LWO2 object (a crate on a floor) for trying the tools.
#include "tools/commandline/commandline.h"
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>

namespace {

constexpr char kProgram[] = "lwosample";
constexpr char kUsage[] =
    "usage: lwosample OUT.lwo\n"
    "Writes a small textured LightWave object (LWO2, a crate on a floor) to OUT.lwo.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = commandline::oneOperandOrExit(argc, argv, kProgram, kUsage))
        return *status;
    if (!lwo::writeFile(argv[1], lwo::writeLwo2(lwo::crateSample()))) {
        std::fprintf(stderr, "lwosample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
