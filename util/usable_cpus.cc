#include "util/usable_cpus.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "util/fd_io.h"

namespace util {
namespace {

#if defined(__linux__)
// The processors in the affinity mask; 0 when unknown.
std::size_t AffinityCpus() {
  // The mask may be larger than a cpu_set_t when the machine has more
  // than CPU_SETSIZE processors: grow it until the system takes it.
  for (std::size_t count = CPU_SETSIZE; count <= (std::size_t{1} << 20); count *= 2) {
    cpu_set_t* set = CPU_ALLOC(count);
    if (set == nullptr) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(count);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      const int n = CPU_COUNT_S(bytes, set);
      CPU_FREE(set);
      return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    CPU_FREE(set);
    if (errno != EINVAL) return 0;
  }
  return 0;
}

// The fewest processors that the quota files under mount + path and its
// ancestors allow (read by quota(folder)); 0 when none is set.
template <typename Quota>
std::size_t FewestUpwards(const std::string& mount, std::string path, const Quota& quota) {
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos) return 0;
  std::size_t fewest = 0;
  for (;;) {
    const std::size_t n = quota(mount + (path == "/" ? "" : path));
    if (n != 0 && (fewest == 0 || n < fewest)) fewest = n;
    if (path == "/") return fewest;
    const std::size_t slash = path.rfind('/');
    path.resize(slash == 0 ? 1 : slash);
  }
}

// The fewest processors that the CPU quotas of the process's cgroup and its
// ancestors allow: cpu.max under cgroup v2, cpu.cfs_quota_us and
// cpu.cfs_period_us under the v1 cpu controller; 0 when none is set.
std::size_t CgroupCpus() {
  const std::string cgroups = ReadSmallFile("/proc/self/cgroup");
  std::size_t fewest = 0;
  // Each line is "hierarchy:controllers:path"; v2's is "0::path".
  for (std::size_t at = 0; at < cgroups.size();) {
    std::size_t end = cgroups.find('\n', at);
    if (end == std::string::npos) end = cgroups.size();
    const std::string_view line(cgroups.data() + at, end - at);
    at = end + 1;
    const std::size_t c1 = line.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(c1 + 1, c2 - c1 - 1);
    const std::string path(line.substr(c2 + 1));
    std::size_t n = 0;
    if (line.substr(0, c1) == "0" && controllers.empty()) {
      n = FewestUpwards("/sys/fs/cgroup", path,
                        [](const std::string& dir) { return CpusOfQuota(ReadSmallFile(dir + "/cpu.max")); });
    } else if (("," + std::string(controllers) + ",").find(",cpu,") != std::string::npos) {
      for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
        n = FewestUpwards(mount, path, [](const std::string& dir) {
          const std::string quota = ReadSmallFile(dir + "/cpu.cfs_quota_us");
          if (quota.empty() || quota[0] == '-') return std::size_t{0};  // -1: none
          return CpusOfQuota(quota.substr(0, quota.find('\n')) + " " + ReadSmallFile(dir + "/cpu.cfs_period_us"));
        });
        if (n != 0) break;
      }
    }
    if (n != 0 && (fewest == 0 || n < fewest)) fewest = n;
  }
  return fewest;
}
#endif

}  // namespace

std::size_t CpusOfQuota(std::string_view text) {
  auto number = [&](std::uint64_t* out) {
    std::size_t i = 0;
    std::uint64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < (std::uint64_t{1} << 50); ++i) {
      v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i == 0) return false;
    text.remove_prefix(i);
    *out = v;
    return true;
  };
  std::uint64_t quota = 0, period = 0;
  if (!number(&quota) || text.empty() || text[0] != ' ') return 0;
  text.remove_prefix(1);
  if (!number(&period) || period == 0) return 0;
  return static_cast<std::size_t>(std::max<std::uint64_t>(1, (quota + period - 1) / period));
}

std::size_t UsableCpus() {
  std::size_t cpus = std::thread::hardware_concurrency();
#if defined(__linux__)
  for (std::size_t bound : {AffinityCpus(), CgroupCpus()}) {
    if (bound != 0 && (cpus == 0 || bound < cpus)) cpus = bound;
  }
#endif
  return cpus == 0 ? 1 : cpus;
}

}  // namespace util
