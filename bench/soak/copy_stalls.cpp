// A plain process to run beside the window soak: copies memory in a loop (libc's memmove, a
// megabyte at a time through 16 MB, as a frame's picture is copied) and logs every copy that took
// far longer than a copy takes, in its own CPU or on the wall clock, by the monotonic clock the
// soak's log uses too. A stall that both logs show at once is the machine's, not the program's.
//   kelo_copy_stalls <seconds> <log> [stall ms, 5 by default]
// It ends after the seconds or at SIGTERM or SIGINT, with a line of totals.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../thread_clock.h"

namespace {

constexpr size_t kBlock = size_t(1) << 20;
constexpr size_t kArea = size_t(16) << 20;

std::atomic<bool> g_stop{false};

void OnStop(int)
{
    g_stop.store(true);
}

rusage Usage()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r;
}

double Ms(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <seconds> <log> [stall ms]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const double stallMs = argc > 3 ? std::atof(argv[3]) : 5.0;
    FILE* log = std::fopen(argv[2], "w");
    if (seconds <= 0 || stallMs <= 0 || !log) {
        std::fprintf(stderr, "%s: a time, a log that can be written and a stall above 0 are needed\n", argv[0]);
        return 2;
    }
    signal(SIGTERM, OnStop);
    signal(SIGINT, OnStop);
    // Both halves touched first: no copy pays for the first touch of its pages.
    std::vector<char> from(kArea, 1), to(kArea, 2);
    std::fprintf(log, "copier: %zu KB copies through %zu MB, a stall over %.1f ms\n", kBlock >> 10, kArea >> 20,
                 stallMs);
    std::fflush(log);
    // Copies by their wall time in microseconds, the last bucket holding all longer ones.
    std::vector<long> byMicroseconds(20001, 0);
    long copies = 0;
    long cpuStalls = 0, wallStalls = 0;
    double worstCpu = 0, worstWall = 0;
    const double start = WallSeconds();
    size_t at = 0;
    while (!g_stop.load() && WallSeconds() - start < seconds) {
        const rusage u0 = Usage();
        const double c0 = ThreadSeconds(), w0 = WallSeconds();
        std::memmove(to.data() + at, from.data() + at, kBlock);
        const double c1 = ThreadSeconds(), w1 = WallSeconds();
        at = (at + kBlock) % kArea;
        const double cpuMs = (c1 - c0) * 1e3, wallMs = (w1 - w0) * 1e3;
        ++byMicroseconds[std::min(size_t(wallMs * 1e3), byMicroseconds.size() - 1)];
        ++copies;
        worstCpu = std::max(worstCpu, cpuMs);
        worstWall = std::max(worstWall, wallMs);
        if (cpuMs <= stallMs && wallMs <= stallMs)
            continue;
        cpuStalls += cpuMs > stallMs;
        wallStalls += wallMs > stallMs;
        const rusage u1 = Usage();
        std::fprintf(log,
                     "stall start=%.6f end=%.6f cpu_ms=%.2f wall_ms=%.2f user_ms=%.1f system_ms=%.1f minflt=%ld "
                     "nivcsw=%ld nvcsw=%ld cpu=%d\n",
                     w0, w1, cpuMs, wallMs, Ms(u1.ru_utime) - Ms(u0.ru_utime), Ms(u1.ru_stime) - Ms(u0.ru_stime),
                     u1.ru_minflt - u0.ru_minflt, u1.ru_nivcsw - u0.ru_nivcsw, u1.ru_nvcsw - u0.ru_nvcsw, sched_getcpu());
        std::fflush(log);
    }
    const double ran = WallSeconds() - start;
    const double cpu = ThreadSeconds();
    size_t median = 0;
    for (long seen = 0; median < byMicroseconds.size() && (seen += byMicroseconds[median]) * 2 < copies;)
        ++median;
    std::fprintf(log,
                 "copier totals: %.0f s (%.1f s of its CPU), %ld copies, median %zu us, over %.1f ms: %ld in CPU, %ld on the "
                 "wall clock; worst %.2f ms CPU, %.2f ms wall\n",
                 ran, cpu, copies, median, stallMs, cpuStalls, wallStalls, worstCpu, worstWall);
    return std::fclose(log) == 0 ? 0 : 1;
}
