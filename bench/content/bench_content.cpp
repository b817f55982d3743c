// Own-content benchmark (run under Xvfb): what finding files as Windows finds them
// costs, and what the LightWave surface mode costs at load time.
//   1. Opening paths that exist as written: fopen against openFound (the exact path first).
//   2. A letter-case lookup in a folder of 100,000 files (one listing of the folder).
//   3. The phase load (Scene::loadFile + buildDisplayLists) of a 100,000-polygon UV-mapped
//      object with <lightwave_surfaces> OFF and ON, and the object reader alone in both modes.
// Usage: bench_content [polygons] [rounds]
#include "engine/engine.h"
#include "objreader/objreader.h"
#include "platform/platform.h"
#include "platform/sdl.h"
#include "tools/lwowriter/lwowriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median over rounds of the time one call of run takes, in milliseconds.
template <class Run>
double timed(int rounds, Run run)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        Clock::time_point start = Clock::now();
        run();
        times.push_back(millisecondsSince(start));
    }
    return median(times);
}

// Medians over rounds of two runs taken in turns (A B, B A, ...), so that neither gains from
// going first.
template <class RunA, class RunB>
std::pair<double, double> compared(int rounds, RunA a, RunB b)
{
    std::vector<double> timesA, timesB;
    for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 2; ++turn) {
            bool first = (turn == 0) == (r % 2 == 0);
            Clock::time_point start = Clock::now();
            if (first)
                a();
            else
                b();
            (first ? timesA : timesB).push_back(millisecondsSince(start));
        }
    }
    return {median(timesA), median(timesB)};
}

void writeFile(const std::string& path, const std::string& text)
{
    if (writeWholeFile(path, text.data(), text.size()) != WholeWrite::Written) {
        std::fprintf(stderr, "bench_content: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void benchExistingPaths(int rounds)
{
    const char* paths[] = {"IMAGES/config-zelvanore.txt", "IMAGES/text-zelvanore.txt", "IMAGES/Font.bmp",
                           "Musics/main.xm", "IMAGES/ville-zelvanore.zof"};
    mkdir("IMAGES", 0755);
    mkdir("Musics", 0755);
    for (const char* path : paths)
        writeFile(path, "x");
    const int opens = 20000;
    auto openAll = [&](FILE* (*opener)(const char*, const char*)) {
        for (int i = 0; i < opens; ++i) {
            FILE* file = opener(paths[i % 5], "r");
            if (file)
                std::fclose(file);
        }
    };
    auto [plain, found] = compared(rounds, [&] { openAll(std::fopen); }, [&] { openAll(openFound); });
    std::printf("existing paths: fopen %.3f us, openFound %.3f us per open (%d opens, median of %d)\n",
                1000.0 * plain / opens, 1000.0 * found / opens, opens, rounds);
}

void benchCrowdedFolder(int rounds)
{
    const int files = 100000;
    mkdir("Crowded", 0755);
    for (int i = 0; i < files; ++i) {
        std::string name = "Crowded/file" + std::to_string(i) + ".png";
        FILE* file = std::fopen(name.c_str(), "w");
        if (file)
            std::fclose(file);
    }
    std::string found;
    double lookup = timed(rounds, [&] { found = findPathIgnoringCase("CROWDED/FILE99999.PNG"); });
    double missing = timed(rounds, [&] { found = findPathIgnoringCase("crowded/none.png"); });
    std::printf("lookup in a folder of %d files: %.2f ms when found, %.2f ms when missing (median of %d)\n", files,
                lookup, missing, rounds);
}

// A square grid of quads over one surface with a UV map and a UV image map on a 256 x 256 image.
lwo::Object uvGrid(int polygons)
{
    int side = 1;
    while (side * side < polygons)
        ++side;
    lwo::Object object;
    lwo::Layer layer;
    std::uint32_t tag = lwo::tagIndex(object, "Skin");
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            lwo::addPoint(layer, {-2.0f + 4.0f * x / side, -2.0f + 4.0f * y / side, -6.0f});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint32_t p = static_cast<std::uint32_t>(y * (side + 1) + x);
            lwo::addPolygon(layer, {p, p + 1, p + 2 + static_cast<std::uint32_t>(side), p + 1 + static_cast<std::uint32_t>(side)},
                            tag);
        }
    lwo::addPlanarUVs(layer, "Texture", 2, {0, 0, -6}, {4, 4, 4});
    object.layers.push_back(layer);
    lwo::ImageMap map;
    map.clip = 1;
    map.projection = 5;
    map.uvMap = "Texture";
    lwo::Surface surface = lwo::plainSurface("Skin", {1, 1, 1});
    surface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
    object.surfaces.push_back(surface);
    object.clips.push_back(lwo::stillClip(1, "skin.bmp"));
    return object;
}

void writeSkinImage()
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    if (!image || SDL_SaveBMP(image, "skin.bmp") != 0) {
        std::fprintf(stderr, "bench_content: cannot write skin.bmp\n");
        std::exit(1);
    }
    SDL_FreeSurface(image);
}

void phaseLoad(bool lightwave)
{
    Scene* scene = new Scene(surfaceModelFor(lightwave));
    scene->loadFile("grid.lwo");
    scene->buildDisplayLists();
    delete scene;
}

void readerLoad(TexCoordMode mode)
{
    ObjectLoadOptions options;
    options.texCoords = mode;
    freeModel(loadObject("grid.lwo", nullptr, nullptr, options));
}

void benchSurfaceMode(int polygons, int rounds)
{
    writeSkinImage();
    if (!lwo::writeFile("grid.lwo", lwo::writeLwo2(uvGrid(polygons)))) {
        std::fprintf(stderr, "bench_content: cannot write grid.lwo\n");
        std::exit(1);
    }
    // The loaders print their progress; only the figures go to the terminal.
    std::fflush(stdout);
    int terminal = dup(1);
    if (!std::freopen("/dev/null", "w", stdout))
        std::exit(1);
    auto [readerOff, readerOn] = compared(rounds, [] { readerLoad(TexCoordMode::Classic); },
                                          [] { readerLoad(TexCoordMode::LightWave); });
    auto [off, on] = compared(rounds, [] { phaseLoad(false); }, [] { phaseLoad(true); });
    std::fflush(stdout);
    dup2(terminal, 1);
    close(terminal);
    std::printf("object reader, %d UV-mapped quads: classic %.1f ms, LightWave %.1f ms (x%.2f)\n", polygons,
                readerOff, readerOn, readerOn / readerOff);
    std::printf("phase load (loadFile + buildDisplayLists): OFF %.1f ms, ON %.1f ms (x%.2f), median of %d\n", off,
                on, on / off, rounds);
}

}  // namespace

int main(int argc, char** argv)
{
    int polygons = argc > 1 ? std::atoi(argv[1]) : 100000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (polygons < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_content [polygons] [rounds]\n");
        return 2;
    }
    char folder[] = "/tmp/bench-content-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_OPENGL)) {
        std::fprintf(stderr, "bench_content: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    benchExistingPaths(rounds);
    benchCrowdedFolder(rounds);
    benchSurfaceMode(polygons, rounds);
    SDL_Quit();
    std::system(("rm -rf " + std::string(folder)).c_str());
    return 0;
}
