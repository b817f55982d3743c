// Self-sampling of the main thread: a POSIX CPU-time timer aimed at the thread, a signal
// handler that reads the interrupted instruction address from the signal context.
#include "bench/phases/ownsamples.h"

#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

// Counts how often a CPU-time timer interrupts the calling thread inside the executable's own
// code, and how often in total. Starting records the executable's code ranges, installs the
// SIGPROF handler and only then arms the timer, so the handler finds the range table complete and
// reads it without locking.
std::atomic<long> oursCount{0};
std::atomic<long> totalCount{0};
// The program's own loaded segments (the executable, which links every subsystem statically).
constexpr int kMaxSegments = 8;
std::uintptr_t segmentStart[kMaxSegments];
std::uintptr_t segmentEnd[kMaxSegments];
int segmentCount = 0;
timer_t timer;
bool timerMade = false;

int findProgramSegments(struct dl_phdr_info* info, size_t, void*)
{
    // The first object listed is the executable itself (its name is empty).
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        return 0;
    for (int i = 0; i < info->dlpi_phnum && segmentCount < kMaxSegments; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X)) {
            // Header addresses are relative to where the object was loaded, so dlpi_addr is added.
            // The end is exclusive.
            segmentStart[segmentCount] = info->dlpi_addr + header.p_vaddr;
            segmentEnd[segmentCount] = segmentStart[segmentCount] + header.p_memsz;
            ++segmentCount;
        }
    }
    // A nonzero result ends dl_iterate_phdr, so the shared libraries are not visited.
    return 1;
}

std::uintptr_t interruptedAddress(void* context)
{
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

// Runs in signal context, possibly in the middle of a library call, so it must not lock, allocate
// or print.
void onSample(int, siginfo_t*, void* context)
{
    const std::uintptr_t address = interruptedAddress(context);
    for (int i = 0; i < segmentCount; ++i) {
        if (address >= segmentStart[i] && address < segmentEnd[i]) {
            oursCount.fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    totalCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

bool startOwnSampling(long intervalMicroseconds)
{
#if defined(__x86_64__) || defined(__aarch64__)
    dl_iterate_phdr(findProgramSegments, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onSample;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGPROF, &action, nullptr) != 0)
        return false;
    clockid_t clock;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        return false;
    struct sigevent event {};
    // Aimed at this kernel thread: a signal sent to the whole process could interrupt another
    // thread and count its address.
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGPROF;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (timer_create(clock, &event, &timer) != 0)
        return false;
    timerMade = true;
    struct itimerspec period {};
    // The nanosecond field must stay below one second, so the interval must be under 1000000; 1000
    // gives 1000000 ns.
    period.it_interval.tv_nsec = intervalMicroseconds * 1000;
    // A zero first expiry would leave the timer disarmed.
    period.it_value = period.it_interval;
    return timer_settime(timer, 0, &period, nullptr) == 0;
#else
    (void)intervalMicroseconds;
    return false;
#endif
}

void stopOwnSampling()
{
    if (timerMade)
        timer_delete(timer);
    timerMade = false;
}

OwnSampleCounts ownSampleCounts()
{
    // Ours is read before the total, so a sample landing between the two loads cannot make ours
    // the larger.
    return OwnSampleCounts{oursCount.load(), totalCount.load()};
}
