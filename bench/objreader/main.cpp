// bench_objreader: times loadObject + freeModel on a generated grid of a million quads, runs
// Debian's `assimp info FILE -r -s` on the same file for comparison, and reads the grid's LWO3
// twin and an object of 34 surfaces' node graphs (lwo3bench.cpp).
//
// usage: bench_objreader [--quads N] [--runs R] [--file PATH] [--no-assimp]
#include "bench/objreader/grid.h"
#include "bench/objreader/loadtiming.h"
#include "bench/objreader/lwo3bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    uint32_t quads = 1000000;
    int runs = 5;
    std::string file;
    // Set only by --file: a grid written to a path the user named is kept, one under the default
    // name is deleted at the end.
    bool keepFile = false;
    bool assimp = true;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch and is rejected like an
        // unknown one.
        bool hasValue = i + 1 < argc;
        if (arg == "--quads" && hasValue) options.quads = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--runs" && hasValue) options.runs = std::atoi(argv[++i]);
        else if (arg == "--file" && hasValue) options.file = argv[++i], options.keepFile = true;
        else if (arg == "--no-assimp") options.assimp = false;
        else return false;
    }
    // The process id keeps two benchmarks running at once from writing the same file.
    if (options.file.empty()) options.file = "/tmp/zelva-bench-grid-" + std::to_string(getpid()) + ".lwo";
    // Text that is not a number converts to 0, so this check turns it away too. A positive run
    // count also guarantees the medians at least one value.
    return options.quads > 0 && options.runs > 0;
}

double peakMb(const rusage& usage) { return usage.ru_maxrss / 1024.0; }  // ru_maxrss is in KiB

// Writes the grid file in a child process, so that the generator's memory does not count
// towards this process's peak; LWO2, or LWO3 as LightWave 2018 and later save it.
bool generateFile(const Options& options, const std::string& path, bool lwo3)
{
    pid_t child = fork();
    if (child == 0) {
        // Picks a nearly square grid with at least the requested number of quads, rounding both
        // sides up. 1000000 gives 1000 x 1000; 10 gives side 4 and (10 + 3) / 4 = 3 rows, so 12
        // quads.
        uint32_t side = uint32_t(std::ceil(std::sqrt(double(options.quads))));
        uint32_t rows = (options.quads + side - 1) / side;
        lwo::Object grid = gridObject(side, rows);
        bool ok = lwo::writeFile(path, lwo3 ? lwo::writeLwo3(grid) : lwo::writeLwo2(grid));
        // Leaves without running exit handlers or flushing stdio, so output buffered in the parent
        // before the fork is not printed twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Median time of reading the whole file into memory, the floor under any loader.
double readFileMs(const Options& options, size_t size)
{
    std::vector<double> times;
    // Allocated and filled with zeros before any clock starts, so the runs time only opening,
    // reading and closing.
    std::vector<char> buffer(size);
    for (int run = 0; run < options.runs; ++run) {
        double start = nowMs();
        FILE* file = std::fopen(options.file.c_str(), "rb");
        if (!file) return -1;
        size_t got = std::fread(buffer.data(), 1, size, file);
        std::fclose(file);
        times.push_back(nowMs() - start);
        if (got != size) return -1;
    }
    return median(times);
}

std::string findInPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Splits PATH at the colons. For "/usr/bin:/bin" start goes 0, 9, 14, and 14 is past the
    // length of 13, which ends the loop. The last folder has no colon after it, so its end is set
    // to the end of the string.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Runs `assimp info FILE -r -s` once; its wall time, processor time and peak memory.
bool runAssimp(const std::string& assimp, const std::string& file, double& ms, double& cpu, double& mb)
{
    // The measured time includes starting the process and waiting for it to end, not just its work
    // on the file.
    double start = nowMs();
    pid_t child = fork();
    if (child == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execl(assimp.c_str(), "assimp", "info", file.c_str(), "-r", "-s", static_cast<char*>(nullptr));
        // Reached only when execl fails. The non-zero status makes runAssimp return false, so the
        // comparison is skipped.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. RUSAGE_CHILDREN would mix in the earlier child
    // that generated the file.
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return false;
    ms = nowMs() - start;
    cpu = cpuMs(usage);
    mb = peakMb(usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_objreader [--quads N] [--runs R] [--file PATH] [--no-assimp]\n");
        return 2;
    }
    // The grid is written first in every case, so --file names where it goes, and a file already
    // there is replaced.
    if (!generateFile(options, options.file, false)) {
        std::fprintf(stderr, "bench_objreader: cannot write %s\n", options.file.c_str());
        return 1;
    }
    struct stat info{};
    stat(options.file.c_str(), &info);
    double fileMb = info.st_size / (1024.0 * 1024.0);
    std::printf("file %s: %.1f MB\n", options.file.c_str(), fileMb);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    LoadTimes load;
    if (!timeLoads(options.file, options.runs, &load)) {
        std::fprintf(stderr, "bench_objreader: loadObject failed on %s\n", options.file.c_str());
        return 1;
    }
    rusage after{};
    // Peak memory is a high-water mark that never goes down. It must be read before readFileMs,
    // whose buffer for the whole file could raise it and be charged to the loader.
    getrusage(RUSAGE_SELF, &after);
    double loadMs = load.wallMs, loadCpuMs = load.cpuMs;
    std::printf("loadObject + freeModel: %d quads, median %.1f ms of %d runs (%.1f MB/s), processor time "
                "%.1f ms, peak memory %.1f MB (%.1f MB before loading)\n",
                load.polygons, loadMs, options.runs, fileMb / (loadMs / 1000), loadCpuMs, peakMb(after),
                peakMb(before));
    double readMs = readFileMs(options, size_t(info.st_size));
    std::printf("reading the file alone: median %.1f ms (%.1f%% of the load)\n", readMs, 100 * readMs / loadMs);

    if (options.assimp) {
        std::string assimp = findInPath("assimp");
        double ms = 0, cpu = 0, mb = 0;
        if (assimp.empty()) {
            std::printf("assimp: not installed (package assimp-utils); comparison skipped\n");
        } else if (!runAssimp(assimp, options.file, ms, cpu, mb)) {
            std::printf("assimp info FILE -r -s: failed on this file; comparison skipped\n");
        } else {
            std::printf("assimp info FILE -r -s: %.1f ms, processor time %.1f ms, peak memory %.1f MB\n", ms,
                        cpu, mb);
            // Ratios above 1 in the two times favour loadObject: 900 ms against 300 ms prints 3.0.
            // For memory it is the other way round, with 0.50 meaning half of assimp's peak.
            std::printf("loadObject is %.1f times faster (%.1f times in processor time) and uses %.2f times "
                        "the memory\n", ms / loadMs, cpu / loadCpuMs, peakMb(after) / mb);
        }
    }
    // Appends to the full name, so grid.lwo gets the twin grid.lwo3 beside it.
    std::string lwo3File = options.file + "3";
    bool lwo3 = generateFile(options, lwo3File, true) && benchLwo3(options.file, lwo3File, options.runs);
    std::remove(lwo3File.c_str());
    // The LWO2 file has to last until here, because benchLwo3 loads it again in turn with its
    // twin.
    if (!options.keepFile) std::remove(options.file.c_str());
    // A missing or failing assimp does not count as an error; past the earlier exits, only the
    // LWO3 part decides the status.
    return lwo3 ? 0 : 1;
}
