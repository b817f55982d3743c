// makedemo OUTDIR: writes the show's content (objects, animations, font, texts, music) there.
#include <cstdio>

#include "makedemo.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const demo::ShowFiles files = demo::showFiles();
    if (!demo::writeShowFiles(argv[1], files)) {
        std::fprintf(stderr, "makedemo: cannot write the show files under %s\n", argv[1]);
        return 1;
    }
    std::printf("makedemo: %zu files written under %s\n", files.size(), argv[1]);
    return 0;
}
