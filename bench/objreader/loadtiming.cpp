// The object-reader benchmark's clocks and its timed loads.
#include "bench/objreader/loadtiming.h"

#include "objreader/objreader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The clock's starting point is arbitrary, so only the difference between two readings means
// anything.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Sorts its own copy, leaving the caller's order alone. The list must not be empty. An even count
// averages the middle two: 1, 2, 4, 10 gives 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuMs(const rusage& usage)
{
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double selfCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuMs(usage);
}

bool timeLoadsInTurn(const std::vector<std::string>& paths, int runs, std::vector<LoadTimes>* result)
{
    // Flushes first, or text already buffered for the console would end up in /dev/null.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    std::vector<std::vector<double>> times(paths.size()), cpuTimes(paths.size());
    result->assign(paths.size(), LoadTimes());
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        // Every other run in the opposite order, so that neither file always follows the other.
        for (size_t k = 0; k < paths.size() && ok; ++k) {
            size_t i = run % 2 ? paths.size() - 1 - k : k;
            double start = nowMs(), cpuStart = selfCpuMs();
            Model* model = loadObject(paths[i].c_str(), nullptr, nullptr);
            if (model) (*result)[i].polygons = model->layers->polygons.count;
            // Freeing is inside the timed span, and the polygon count has to be read before it.
            freeModel(model);
            times[i].push_back(nowMs() - start);
            cpuTimes[i].push_back(selfCpuMs() - cpuStart);
            ok = model != nullptr;
        }
    }
    // The loader's buffered text must leave while stdout still points at /dev/null; otherwise it
    // would appear on the console after the switch back.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(devNull);
    // Skipped after a failed load, so the times stay 0. Otherwise runs must be at least 1, since
    // median needs a value.
    for (size_t i = 0; i < paths.size() && ok; ++i) {
        LoadTimes& t = (*result)[i];
        t.wallMs = median(times[i]);
        t.cpuMs = median(cpuTimes[i]);
        double total = 0;
        for (double c : cpuTimes[i]) total += c;
        t.cpuMeanMs = total / double(cpuTimes[i].size());
    }
    return ok;
}

bool timeLoads(const std::string& path, int runs, LoadTimes* times)
{
    std::vector<LoadTimes> all;
    bool ok = timeLoadsInTurn({path}, runs, &all);
    *times = all.at(0);
    return ok;
}
