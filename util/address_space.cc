#include "util/address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

#include "util/fd_io.h"

namespace util {
namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

std::size_t Limit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnlimited;
  if (limit.rlim_cur >= static_cast<rlim_t>(kUnlimited)) return kUnlimited;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// Bytes mapped now; false when the system does not tell.
bool Mapped(std::size_t* bytes) {
#if defined(__linux__)
  // The first figure of statm is the mapped size in pages: what the limit
  // is checked against.
  const std::string statm = ReadSmallFile("/proc/self/statm", 128);
  std::uint64_t pages = 0;
  std::size_t i = 0;
  for (; i < statm.size() && statm[i] >= '0' && statm[i] <= '9'; ++i) {
    pages = pages * 10 + static_cast<std::uint64_t>(statm[i] - '0');
  }
  if (i == 0) return false;
  *bytes = static_cast<std::size_t>(pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
  return true;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace

bool AddressSpaceLimited() { return Limit() != kUnlimited; }

std::size_t AddressSpaceLeft() {
  const std::size_t limit = Limit();
  if (limit == kUnlimited) return kUnlimited;
  std::size_t mapped = 0;
  if (!Mapped(&mapped)) mapped = limit / 2;
  return mapped < limit ? limit - mapped : 0;
}

}  // namespace util
