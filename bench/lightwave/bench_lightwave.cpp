// The LightWave surface mode's costs under a real GL context (Xvfb, software GL):
// - a SubPatch cage of N quads (10,000 by default) at the shown level 3: load and list build;
// - a transparent object of N quads: the frame time with its polygons sorted and drawn each
//   frame, beside the same object opaque (drawn from its list);
// - a LightWave scene played as laid out: I moving items (1,000 by default), each parented to
//   the one before in chains of 10, a small box each, drawn unpaced through the show's
//   renderer: frames per second, and the evaluation of the motions per frame and per item.
// Usage: bench_lightwave [quads] [frames] [items]
#include "bench/lightwavescene/chainscene.h"
#include "engine/engine.h"
#include "lightwavescene/lightwavescene.h"
#include "objreader/objreader.h"
#include "platform/platform.h"
#include "tools/lwowriter/lwowriter.h"

#include "platform/sdl.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
            scene.render(0.0);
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

lwo::Object smallBox()
{
    lwo::Object object;
    lwo::Layer layer;
    lwo::addBox(layer, {-0.15f, -0.15f, -0.15f}, {0.15f, 0.15f, 0.15f}, lwo::tagIndex(object, "Box"));
    object.layers.push_back(layer);
    object.surfaces.push_back(lwo::plainSurface("Box", {0.9f, 0.6f, 0.3f}));
    return object;
}

// The motions' evaluation alone, as each frame does it: every world matrix and every dissolve.
double evaluationMilliseconds(const std::string& text, int frames)
{
    lws::LightWaveScene scene;
    std::string error;
    if (!lws::readLightWaveScene(text, scene, error))
        return 0;
    std::vector<lws::Matrix4> world;
    double checksum = 0;
    Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        const double t = kChainSceneSeconds * f / frames;
        lws::worldMatrices(scene, t, world);
        for (const lws::Item& item : scene.items)
            checksum += lws::evaluateEnvelope(item.dissolve, t);
        checksum += world.back().m[12];
    }
    double total = millisecondsSince(start);
    return checksum == 12345.678 ? 0 : total / frames;  // the checksum keeps the work
}

// Frames of the Scene, unpaced, swapped as the show swaps them; `move` runs before each.
template <class Move>
FrameCost drawFrames(Scene& scene, int frames, Move move)
{
    // The camera of a LightWave camera at the origin looking along +Z.
    scene.setObjectPose(scene.camera, 0, 0, 0, 0, 180, 0);
    double cpu = processMilliseconds();
    Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        move(f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render(f / 60.0);  // the show's clock at 60 frames a second
        SDL_GL_SwapBuffers();
    }
    glFinish();
    return {millisecondsSince(start) / frames, (processMilliseconds() - cpu) / frames};
}

// The same boxes moved the design's way, one pose per entry and frame, without a scene: what
// the frame costs beside the scene's own work.
FrameCost posedBoxes(int items, int frames)
{
    FrameCost cost{0, 0};
    quietly([&] {
        Scene scene(SurfaceModel::LightWave);
        for (int i = 0; i < items; ++i)
            scene.loadFile("box.lwo");
        scene.buildDisplayLists();
        cost = drawFrames(scene, frames, [&](int f) {
            for (int i = 1; i < scene.objectCount; ++i)
                scene.setObjectPose(scene.objects[i], static_cast<float>(i % 10 * 2 - 9), static_cast<float>(i / 10 % 10 * 2 - 9),
                                    -25.0f, 0, static_cast<float>(f), 0);
        });
    });
    return cost;
}

void benchScene(int items, int frames)
{
    lwo::writeFile("box.lwo", lwo::writeLwo2(smallBox()));
    // Lit by a light of its own, as a scene made in Layout is.
    const std::string text = chainSceneText(items, "box.lwo") + "AddLight 20000000\nLightName Sun\nLightType 0\n";
    if (writeWholeFile("chains.lws", text.data(), text.size()) != WholeWrite::Written)
        return;
    double load = 0;
    int entries = 0;
    FrameCost played{0, 0};
    quietly([&] {
        Scene scene(SurfaceModel::LightWave, SceneFileModel::LightWave);
        Clock::time_point start = Clock::now();
        scene.loadFile("chains.lws");
        scene.buildDisplayLists();
        glFinish();
        load = millisecondsSince(start);
        entries = scene.objectCount;
        played = drawFrames(scene, frames, [](int) {});
    });
    const FrameCost posed = posedBoxes(items, frames);
    const double evaluation = evaluationMilliseconds(text, frames);
    std::printf("scene of %d moving items in chains of %d (%d entries with the camera), loaded and listed in %.0f ms: "
                "%d frames unpaced, %.2f ms a frame (processor %.2f), %.0f frames per second; the same boxes posed "
                "the design's way %.2f ms (processor %.2f), %.0f frames per second; motions evaluated in %.3f ms a "
                "frame, %.0f ns an item\n",
                items, kChainLength, entries, load, frames, played.wall, played.processor, 1000.0 / played.wall,
                posed.wall, posed.processor, 1000.0 / posed.wall, evaluation, evaluation * 1e6 / items);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: bench_lightwave [quads] [frames] [items]\n"
                    "The LightWave surface mode's costs: a SubPatch cage of quads (10000) at level 3 loaded and\n"
                    "listed, and the frame time of a transparent object of as many polygons (frames: 100); and a\n"
                    "LightWave scene of moving items (1000) in parent chains of 10, played as laid out, drawn\n"
                    "unpaced for three times as many frames. Run it under Xvfb when there is no display.\n");
        return 0;
    }
    int quads = argc > 1 ? std::atoi(argv[1]) : 10000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    int items = argc > 3 ? std::atoi(argv[3]) : 1000;
    int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(quads))));
    if (side < 1 || frames < 1 || items < 1 || items >= kMaxSceneObjects) {
        std::fprintf(stderr, "usage: bench_lightwave [quads] [frames] [items 1..%d]\n", kMaxSceneObjects - 1);
        return 2;
    }
    char folder[] = "/tmp/bench-lightwave-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_OPENGL)) {
        std::fprintf(stderr, "bench_lightwave: no GL window: %s\n", SDL_GetError());
        return 1;
    }
    benchSubPatch(side);
    benchTransparency(side, frames);
    benchScene(items, 3 * frames);
    SDL_Quit();
    std::system(("rm -rf " + std::string(folder)).c_str());
    return 0;
}
