#pragma once
#include <sched.h>
#include <time.h>

// The eye benchmarks measure "on one core": both pin themselves and read
// the processor time the whole process used.

// Pins the calling thread, and every thread it starts afterwards, to the
// core it runs on now.
inline bool stayOnOneCore() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}
