// The processors this process may run on: the fewest of the online
// processors, the affinity mask (taskset, a scheduler's CPU set) and, on
// Linux, the CPU quota of its cgroup (cpu.max, as a container limit sets
// it), each where the system tells.
#pragma once

#include <cstddef>

namespace util {

// At least 1. Reads the system each call: callers count once.
std::size_t UsableCpus();

}  // namespace util
