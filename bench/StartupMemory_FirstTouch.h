#pragma once
// The machine's own cost of a first touch of a fresh page, measured by
// StartupMemory_bench beside the client's logins: a fresh anonymous mapping
// written page by page, each write a minor fault that hands the process a
// zeroed page, as a growing heap's are.

#include "BenchClock.h"

#include <chrono>
#include <cstddef>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace StartupFirstTouch
{

inline constexpr std::size_t DefaultBytes = std::size_t(200) << 20;

struct TFirstTouch {
    // The thread's processor time a fault (the kernel's work for it), and
    // the wall time, which a loaded machine stretches with the waits for a
    // processor.
    double MicrosecondsPerFault = 0;
    double WallMicrosecondsPerFault = 0;
    long Faults = 0; // the measuring thread's minor faults while it touched
};

inline TFirstTouch Measure(std::size_t bytes = DefaultBytes)
{
    void *mapping =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return {};
    // Small pages, as the client's heap has: a huge page would be one fault
    // for 512 pages.
    ::madvise(mapping, bytes, MADV_NOHUGEPAGE);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    rusage before{}, after{};
    ::getrusage(RUSAGE_THREAD, &before);
    const double startCpu = BenchClock::ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto *bytesAt = static_cast<volatile char *>(mapping);
    for (std::size_t at = 0; at < bytes; at += page)
        bytesAt[at] = 1;
    const std::chrono::duration<double, std::micro> wall = std::chrono::steady_clock::now() - start;
    const double cpu = (BenchClock::ThreadSeconds() - startCpu) * 1e6;
    ::getrusage(RUSAGE_THREAD, &after);
    ::munmap(mapping, bytes);
    const long faults = after.ru_minflt - before.ru_minflt;
    if (faults <= 0)
        return {};
    return {cpu / double(faults), wall.count() / double(faults), faults};
}

} // namespace StartupFirstTouch
