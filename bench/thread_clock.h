#pragma once
// The calling thread's CPU time, so that other work on a shared machine does not count; and the
// monotonic clock, which every process on the machine reads alike.
#include <time.h>

inline double ClockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double ThreadSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double WallSeconds()
{
    return ClockSeconds(CLOCK_MONOTONIC);
}
