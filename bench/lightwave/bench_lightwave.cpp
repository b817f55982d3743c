// The LightWave surface mode's costs under a real GL context (Xvfb, software GL):
// - a SubPatch cage of N quads (10,000 by default) at the shown level 3: load and list build;
// - a transparent object of N quads: the frame time with its polygons sorted and drawn each
//   frame, beside the same object opaque (drawn from its list).
// Usage: bench_lightwave [quads] [frames]
#include "engine/engine.h"
#include "objreader/objreader.h"
#include "tools/lwowriter/lwowriter.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the process: the machine may be shared, wall time then says little.
double processMilliseconds()
{
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// side x side quads over shared points, bulging towards the camera like a shield.
lwo::Object shield(int side, std::uint32_t polygonType, float transparency)
{
    lwo::Object object;
    lwo::Layer layer;
    layer.polygonType = polygonType;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            float u = 2.0f * x / side - 1.0f, v = 2.0f * y / side - 1.0f;
            lwo::addPoint(layer, {2.0f * u, 1.5f * v, -6.0f + std::cos(u) * std::cos(v)});
        }
    std::uint32_t tag = lwo::tagIndex(object, "Shield");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint32_t p = y * (side + 1) + x;
            lwo::addPolygon(layer, {p, p + 1, p + side + 2, p + side + 1}, tag);
        }
    object.layers.push_back(layer);
    lwo::Surface surface = lwo::plainSurface("Shield", {0.4f, 0.7f, 1.0f});
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("TRAN"), transparency));
    surface.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    object.surfaces.push_back(surface);
    return object;
}

// The loader's and the engine's console lines are not the benchmark's.
template <class Work>
void quietly(Work work)
{
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    FILE* sink = std::fopen("/dev/null", "w");
    dup2(fileno(sink), STDOUT_FILENO);
    work();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(sink);
}

void benchSubPatch(int side)
{
    lwo::writeFile("cage.lwo", lwo::writeLwo2(shield(side, lwo::makeId("PTCH"), 0.0f)));
    double load = 0, lists = 0, processor = 0;
    quietly([&] {
        Scene scene(SurfaceModel::LightWave);
        double cpu = processMilliseconds();
        Clock::time_point start = Clock::now();
        scene.loadFile("cage.lwo");
        load = millisecondsSince(start);
        start = Clock::now();
        scene.buildDisplayLists();
        glFinish();
        lists = millisecondsSince(start);
        processor = processMilliseconds() - cpu;
    });
    // The subdivision on its own, without GL.
    double subdivision = 0;
    int drawn = 0;
    quietly([&] {
        Model* model = loadObject("cage.lwo", nullptr, nullptr);
        Clock::time_point start = Clock::now();
        if (model)
            drawn = lightwaveShapeCounts(*model->layers, 3).subdividedPolygons;
        subdivision = millisecondsSince(start);
        freeModel(model);
    });
    std::printf("SubPatch cage of %d quads at level 3 (%d quads drawn): load %.1f ms, lists %.1f ms "
                "(subdivision alone %.1f ms), together %.1f ms, processor time %.1f ms\n",
                side * side, drawn, load, lists, subdivision, load + lists, processor);
}

struct FrameCost {
    double wall;
    double processor;
};

FrameCost frameMilliseconds(float transparency, int side, int frames)
{
    FrameCost perFrame{0, 0};
    quietly([&] {
        lwo::writeFile("shield.lwo", lwo::writeLwo2(shield(side, lwo::makeId("FACE"), transparency)));
        Scene scene(SurfaceModel::LightWave);
        scene.loadFile("shield.lwo");
        SceneObject* shieldEntry = scene.objects[scene.objectCount - 1];
        scene.buildDisplayLists();
        double cpu = processMilliseconds();
        Clock::time_point start = Clock::now();
        for (int f = 0; f < frames; ++f) {
            // Turning, so that every frame sorts afresh.
            scene.setObjectPose(shieldEntry, 0, 0, 0, 0, static_cast<float>(f), 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene.render();
            glFinish();
        }
        perFrame.wall = millisecondsSince(start) / frames;
        perFrame.processor = (processMilliseconds() - cpu) / frames;
    });
    return perFrame;
}

void benchTransparency(int side, int frames)
{
    FrameCost opaque = frameMilliseconds(0.0f, side, frames);
    FrameCost transparent = frameMilliseconds(0.5f, side, frames);
    std::printf("%d-polygon object, %d frames: opaque %.2f ms a frame (processor %.2f), transparent (sorted each "
                "frame) %.2f ms (processor %.2f), difference %.2f ms (processor %.2f)\n",
                side * side, frames, opaque.wall, opaque.processor, transparent.wall, transparent.processor,
                transparent.wall - opaque.wall, transparent.processor - opaque.processor);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: bench_lightwave [quads] [frames]\n"
                    "The LightWave surface mode's costs: a SubPatch cage of quads (10000) at level 3 loaded and\n"
                    "listed, and the frame time of a transparent object of as many polygons (frames: 100).\n"
                    "Run it under Xvfb when there is no display.\n");
        return 0;
    }
    int quads = argc > 1 ? std::atoi(argv[1]) : 10000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(quads))));
    if (side < 1 || frames < 1) {
        std::fprintf(stderr, "usage: bench_lightwave [quads] [frames]\n");
        return 2;
    }
    char folder[] = "/tmp/bench-lightwave-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(640, 480, 0, SDL_OPENGL)) {
        std::fprintf(stderr, "bench_lightwave: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    benchSubPatch(side);
    benchTransparency(side, frames);
    SDL_Quit();
    std::system(("rm -rf " + std::string(folder)).c_str());
    return 0;
}
