// lwosample OUT.lwo: writes a small textured LWO2 object (a crate on a floor) for trying the tools.
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lwosample OUT.lwo\n");
        return 2;
    }
    if (!lwo::writeFile(argv[1], lwo::writeLwo2(lwo::crateSample()))) {
        std::fprintf(stderr, "lwosample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
