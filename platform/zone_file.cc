#include "platform/zone_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

constexpr std::size_t kHeaderSize = 44;  // magic, version, 15 reserved, six counts
// Real zone files are a few kilobytes; a larger file is not read whole.
constexpr std::size_t kMaxZoneFile = 10 << 20;

int64_t Count(std::string_view header, int i) {
  const auto* p = reinterpret_cast<const unsigned char*>(header.data()) + 20 + 4 * i;
  uint32_t v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  return static_cast<int32_t>(v);
}

// Checks one header and its data block at data[at]; on success `at` moves
// past the block.
bool CheckBlock(std::string_view data, std::size_t* at, int time_size) {
  if (data.size() - *at < kHeaderSize) return false;
  std::string_view header = data.substr(*at, kHeaderSize);
  // The counts, in file order: UT indicators, standard indicators, leap
  // seconds, transitions, types, abbreviation bytes.
  int64_t n[6];
  for (int i = 0; i < 6; i++) {
    n[i] = Count(header, i);
    if (n[i] < 0) return false;
  }
  const int64_t isut = n[0], isstd = n[1], leap = n[2], times = n[3], types = n[4], chars = n[5];
  if (types == 0) return false;
  const int64_t size = times * time_size + times + types * 6 + chars + leap * (time_size + 4) + isstd + isut;
  std::size_t body = *at + kHeaderSize;
  if (static_cast<uint64_t>(size) > data.size() - body) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + body;
  const unsigned char* index = p + times * time_size;
  for (int64_t i = 0; i < times; i++)
    if (index[i] >= types) return false;
  const unsigned char* type = index + times;
  for (int64_t i = 0; i < types; i++)
    if (type[6 * i + 5] >= chars) return false;
  *at = body + static_cast<std::size_t>(size);
  return true;
}

}  // namespace

bool IsZoneFileData(std::string_view data) {
  if (data.size() < kHeaderSize || data.substr(0, 4) != "TZif") return false;
  const char version = data[4];
  if (version != 0 && version != '2' && version != '3') return false;
  std::size_t at = 0;
  if (version == 0) return CheckBlock(data, &at, 4);
  // The first block (32-bit times) is skipped by its size; the second
  // header's magic is not looked at.
  int64_t n[6];
  for (int i = 0; i < 6; i++) {
    n[i] = Count(data, i);
    if (n[i] < 0) return false;
  }
  const int64_t first = n[3] * 5 + n[4] * 6 + n[5] + n[2] * 8 + n[1] + n[0];
  if (static_cast<uint64_t>(first) > data.size() - kHeaderSize) return false;
  at = kHeaderSize + static_cast<std::size_t>(first);
  return CheckBlock(data, &at, 8);
}

bool IsZoneFile(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  std::string data;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= kMaxZoneFile;
  if (ok) {
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
      ssize_t r = read(fd, data.data() + got, data.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    data.resize(got);
  }
  close(fd);
  return ok && IsZoneFileData(data);
}

}  // namespace platform
