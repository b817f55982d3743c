// The LightWave scene library's costs without GL: a 6.x scene of N moving nulls (1,000 by
// default), each parented to the one before it in chains of 10, every one with nine animated
// channels of three TCB keys; the time to read its text, and the time to evaluate every item's
// world matrix for one frame, per frame and per item, over F frames (600 by default).
// Usage: bench_lightwavescene [items] [frames]
#include "bench/lightwavescene/chainscene.h"
#include "lightwavescene/lightwavescene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    if (items < 1 || frames < 1 || items > lws::kMostItems) {
        std::fprintf(stderr, "usage: bench_lightwavescene [items 1..%d] [frames]\n", lws::kMostItems);
        return 2;
    }
    const std::string text = chainSceneText(items);
    lws::LightWaveScene scene;
    std::string error;
    Clock::time_point start = Clock::now();
    if (!lws::readLightWaveScene(text, scene, error)) {
        std::fprintf(stderr, "bench_lightwavescene: %s\n", error.c_str());
        return 1;
    }
    const double readMs = millisecondsSince(start);

    std::vector<lws::Matrix4> world;
    double checksum = 0;
    start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        lws::worldMatrices(scene, kChainSceneSeconds * f / frames, world);
        checksum += world.back().m[12];  // keeps the work from being optimised away
    }
    const double evaluateMs = millisecondsSince(start);
    std::printf("scene: %d items in chains of %d, %zu bytes of text, read in %.2f ms\n", items, kChainLength,
                text.size(), readMs);
    std::printf("world matrices: %d frames, %.4f ms per frame, %.1f ns per item (checksum %.3f)\n", frames,
                evaluateMs / frames, evaluateMs * 1e6 / frames / items, checksum);
    return 0;
}
