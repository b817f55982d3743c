// makedemo OUTDIR: writes the show's content (objects, animations, font, texts, music) there.
#include <cstdio>

#include "makedemo.h"
#include "tools/commandline/commandline.h"

namespace {

// Command-line entry point: checks the single operand, builds the whole show in memory and only
// then touches the disk. The exit status is 1 when a file cannot be written and 0 once the file
// count is printed.
constexpr char kProgram[] = "makedemo";
constexpr char kUsage[] =
    "usage: makedemo OUTDIR\n"
    "Writes a complete show folder (objects, animations, font, text pages, configuration, modules)\n"
    "into OUTDIR, the same bytes on every run.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Tests whether a status is present, not its value, so a status of 0 ends the run too.
    if (const std::optional<int> status = commandline::oneOperandOrExit(argc, argv, kProgram, kUsage))
        return *status;
    const demo::ShowFiles files = demo::showFiles();
    if (!demo::writeShowFiles(argv[1], files)) {
        std::fprintf(stderr, "makedemo: cannot write the show files under %s\n", argv[1]);
        return 1;
    }
    std::printf("makedemo: %zu files written under %s\n", files.size(), argv[1]);
    return 0;
}
