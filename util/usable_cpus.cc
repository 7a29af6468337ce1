#include "util/usable_cpus.h"

#include <fcntl.h>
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

// The text of a small file; empty when it cannot be read.
std::string SmallFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  std::string text;
  char buf[512];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 65536) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The fewest processors that the quotas of the process's cgroup and its
// ancestors allow; 0 when none is set or cgroup v2 is not mounted.
std::size_t CgroupCpus() {
  const std::string cgroups = SmallFile("/proc/self/cgroup");
  // The v2 hierarchy is the line "0::/path".
  std::size_t at = cgroups.rfind("0::", 0) == 0 ? 0 : cgroups.find("\n0::");
  if (at == std::string::npos) return 0;
  at += cgroups[at] == '\n' ? 4 : 3;
  std::string path = cgroups.substr(at, cgroups.find('\n', at) - at);
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos) return 0;
  std::size_t fewest = 0;
  for (;;) {
    const std::size_t n = CpusOfQuota(SmallFile("/sys/fs/cgroup" + (path == "/" ? "" : path) + "/cpu.max"));
    if (n != 0 && (fewest == 0 || n < fewest)) fewest = n;
    if (path == "/" || path.empty()) break;
    const std::size_t slash = path.rfind('/');
    path.resize(slash == 0 ? 1 : slash);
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
