// libFuzzer target for the texture lookup: a clip path as an object file names it and the
// object's path (the input split at its first zero byte), looked up in a small content
// folder of its own by letter case and at the candidate places.
#include "engine/internal.h"
#include "platform/sdl.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string contentFolder;

void removeContentFolder()
{
    if (!contentFolder.empty() && chdir("/") == 0)
        std::system(("rm -rf '" + contentFolder + "'").c_str());
}

void writeImage(const char* path)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    if (!image || SDL_SaveBMP(image, path) != 0)
        std::exit(1);
    SDL_FreeSurface(image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::exit(1);
    char pattern[] = "/tmp/fuzz-contentpaths-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
        std::exit(1);
    contentFolder = pattern;
    std::atexit(removeContentFolder);
    for (const char* folder : {"Content", "Content/Objects", "Content/Images", "IMAGES", "images"})
        mkdir(folder, 0755);
    writeImage("Content/Images/brick.png");
    writeImage("IMAGES/Sky.bmp");
    writeImage("images/sky.BMP");
    // A link loop and a link to a folder on the way.
    if (symlink("loop", "loop") != 0 || symlink("Content", "Link") != 0)
        std::exit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t zero = input.find('\0');
    std::string written = input.substr(0, zero);
    std::string objectPath = zero == std::string::npos ? "Content/Objects/box.lwo" : input.substr(zero + 1);
    ImageSearch search;
    // Twice: the second read comes from what the first found.
    for (int i = 0; i < 2; ++i) {
        if (SDL_Surface* image = readTextureImage(written, objectPath, search))
            SDL_FreeSurface(image);
    }
    return 0;
}
