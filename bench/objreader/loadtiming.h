// The object-reader benchmark's clocks and its timed loads.
#pragma once

#include <string>
#include <sys/resource.h>
#include <vector>

double nowMs();
double median(std::vector<double> values);
// User plus system time: unlike wall time, barely changed by other processes on the machine.
double cpuMs(const rusage& usage);
double selfCpuMs();

// Median wall and processor times of loadObject + freeModel.
struct LoadTimes {
    double wallMs = 0;
    double cpuMs = 0;
    double cpuMeanMs = 0;  // the mean: processor time is counted in ticks, which a median of short loads hides
    int polygons = 0;      // of the first layer
};

// Loads path `runs` times while the loader's console text goes to /dev/null; false when a load fails.
bool timeLoads(const std::string& path, int runs, LoadTimes* times);
// The same for several files, loaded in turn within each run (every other run in the opposite
// order), so that what the machine does meanwhile weighs on all of them alike; times[i] is
// paths[i]'s.
bool timeLoadsInTurn(const std::vector<std::string>& paths, int runs, std::vector<LoadTimes>* times);
