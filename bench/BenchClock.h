#pragma once
// The calling thread's processor time. A share of the main thread is held
// against this, not the wall clock: on a loaded machine the wall clock also
// counts the time the thread waited for a processor.

#include <ctime>

namespace BenchClock
{

inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double ThreadMs()
{
    return ThreadSeconds() * 1e3;
}

} // namespace BenchClock
