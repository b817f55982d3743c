// The LWO3 cases of the object-reader benchmark: the grid read as LWO3 beside its LWO2 twin, and
// what the node graphs of 34 surfaces add to a load.
#include "bench/objreader/lwo3bench.h"

#include "tools/lwowriter/lwowriter.h"

#include <cstdio>
#include <unistd.h>

namespace {

// As many surfaces as the real hull the reader was measured against.
constexpr int kSurfaces = 34;
// A load of the small object takes well under a millisecond: many runs steady the median.
constexpr int kGraphRuns = 1000;

// A row of quads, each of its own surface with values, a smoothing angle and a UV colour image.
lwo::Object surfacesObject()
{
    lwo::Object object;
    lwo::Layer layer;
    for (int i = 0; i < kSurfaces; ++i) {
        std::string name = "Hull " + std::to_string(i);
        float x = float(i);
        lwo::addQuad(layer, {x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, lwo::tagIndex(object, name));
        lwo::Surface surface = lwo::plainSurface(name, {0.5f, 0.4f + 0.01f * x, 0.3f});
        surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("SPEC"), 0.4f));
        surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("GLOS"), 0.6f));
        surface.subChunks.push_back(lwo::smoothingSub(1.2f));
        lwo::ImageMap map;
        map.clip = 1;
        map.projection = 5;
        map.uvMap = "Texture";
        surface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
        object.surfaces.push_back(surface);
    }
    lwo::addPlanarUVs(layer, "Texture", 2, {float(kSurfaces) / 2, 0.5f, 0}, {float(kSurfaces), 1, 1});
    object.layers.push_back(layer);
    object.clips.push_back(lwo::stillClip(1, "C:storage/3d/hull/plates.png"));
    return object;
}

// The two files written, loaded in turn, removed.
bool timeTwins(const std::string& base, const lwo::Bytes& lwo2, const lwo::Bytes& lwo3, std::vector<LoadTimes>* times)
{
    std::vector<std::string> paths = {base + ".lwo2", base + ".lwo3"};
    bool ok = lwo::writeFile(paths[0], lwo2) && lwo::writeFile(paths[1], lwo3) &&
              timeLoadsInTurn(paths, kGraphRuns, times);
    for (const std::string& path : paths) std::remove(path.c_str());
    if (!ok) std::fprintf(stderr, "bench_objreader: cannot write or load %s\n", base.c_str());
    return ok;
}

}  // namespace

bool benchLwo3(const std::string& gridLwo2, const std::string& gridLwo3, int runs)
{
    std::vector<LoadTimes> grid;
    if (!timeLoadsInTurn({gridLwo2, gridLwo3}, runs, &grid)) {
        std::fprintf(stderr, "bench_objreader: loadObject failed on %s or %s\n", gridLwo2.c_str(), gridLwo3.c_str());
        return false;
    }
    std::printf("the grid as LWO3 and as LWO2, loaded in turn: median %.1f ms and %.1f ms, processor time %.1f ms "
                "and %.1f ms: LWO3 takes %.1f %% of LWO2's wall time, %.1f %% of its processor time\n",
                grid[1].wallMs, grid[0].wallMs, grid[1].cpuMs, grid[0].cpuMs, 100 * grid[1].wallMs / grid[0].wallMs,
                100 * grid[1].cpuMs / grid[0].cpuMs);

    lwo::Object object = surfacesObject();
    lwo::Bytes lwo2 = lwo::writeLwo2(object), lwo3 = lwo::writeLwo3(object);
    std::vector<LoadTimes> twins;
    if (!timeTwins("/tmp/zelva-bench-surfaces-" + std::to_string(getpid()), lwo2, lwo3, &twins)) return false;
    const LoadTimes& without = twins[0];
    const LoadTimes& withGraphs = twins[1];
    std::printf("%d surfaces (LWO3 %.1f kB, LWO2 %.1f kB): LWO3 median %.3f ms, LWO2 %.3f ms of %d runs: the node "
                "graphs add %.3f ms (mean processor time %.3f ms)\n",
                kSurfaces, lwo3.size() / 1024.0, lwo2.size() / 1024.0, withGraphs.wallMs, without.wallMs,
                kGraphRuns, withGraphs.wallMs - without.wallMs, withGraphs.cpuMeanMs - without.cpuMeanMs);
    return true;
}
