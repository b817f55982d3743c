// zelvanore-pack's check on the demo folder (written by makedemo's own code into a scratch
// folder): the wall time of a whole check, median and slowest of ROUNDS, beside the processor
// time, and what it read. The check must stay well under a second on the demo.
// Usage: bench_pack [rounds]
#include "demo/makedemo.h"
#include "pack/pack.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    if (rounds < 1)
        rounds = 1;
    char name[] = "/tmp/zelva-bench-pack-XXXXXX";
    if (!mkdtemp(name))
        return 1;
    std::string folder = std::string(name) + "/demo";
    if (!demo::writeShowFiles(folder, demo::showFiles()))
        return 1;
    std::vector<double> wall;
    double processor = 0.0;
    pack::CheckReport report;
    for (int i = 0; i < rounds; ++i) {
        std::clock_t cpuStart = std::clock();
        auto start = std::chrono::steady_clock::now();
        report = pack::checkShowFolder(folder);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        processor += 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    }
    std::sort(wall.begin(), wall.end());
    std::printf("check of the demo folder: %zu files read, %zu modules, %d errors, %d warnings\n", report.files.size(),
                report.modules.size(), report.errors(), report.warnings());
    std::printf("wall time over %d rounds: median %.1f ms, slowest %.1f ms; processor time %.1f ms a round\n", rounds,
                wall[wall.size() / 2], wall.back(), processor / rounds);
    std::error_code error;
    std::filesystem::remove_all(name, error);
    return wall[wall.size() / 2] < 1000.0 ? 0 : 1;
}
