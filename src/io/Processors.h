#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

// How many processors this process may run on: those of its affinity mask,
// which taskset, numactl or a container's cpuset narrow, else those of the
// machine; at least 1. What "one job per processor" means.
inline unsigned ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}
