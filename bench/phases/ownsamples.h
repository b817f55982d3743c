// Where the main thread spends its processor time: a timer on the thread's own CPU clock
// samples the instruction it is running, and each sample counts for our program's code or for
// a library's (the GL driver, the C library, SDL).
#pragma once

struct OwnSampleCounts {
    long ours;
    long total;
};

// Starts sampling the calling thread every interval of its CPU time; false when the platform
// gives no way to (the counts then stay at zero).
bool startOwnSampling(long intervalMicroseconds);
void stopOwnSampling();
// The counts so far (read between frames; the handler only adds).
OwnSampleCounts ownSampleCounts();
