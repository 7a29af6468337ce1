// The processors this process may run on: the fewest of the online
// processors, the affinity mask (taskset, a scheduler's CPU set) and, on
// Linux, the CPU quota of its cgroup and the cgroups above it (cpu.max
// under cgroup v2, cpu.cfs_quota_us under v1, as a container's CPU limit
// sets them), each where the system tells.
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

// At least 1. Reads the system each call: callers count once.
std::size_t UsableCpus();

// The processors a cgroup v2 cpu.max text allows ("QUOTA PERIOD" in
// microseconds, or "max PERIOD" for none): the quota rounded up to whole
// processors; 0 for no limit or a text not understood.
std::size_t CpusOfQuota(std::string_view cpu_max);

}  // namespace util
