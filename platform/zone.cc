#include "platform/zone.h"

#include <time.h>

#include <algorithm>
#include <cstring>

namespace platform {

Zone Zone::Local() {
  Zone z;
  z.kind_ = Kind::kLocal;
  return z;
}

Zone Zone::Fixed(std::string_view name, int32_t offset_seconds) {
  Zone z;
  z.kind_ = Kind::kFixed;
  z.offset_ = offset_seconds;
  z.name_len_ = static_cast<uint8_t>(std::min(name.size(), kMaxName));
  std::memcpy(z.name_, name.data(), z.name_len_);
  return z;
}

std::string_view Zone::Name() const {
  if (kind_ == Kind::kUTC) return "UTC";
  return std::string_view(name_, name_len_);
}

Zone Zone::LocalAt(int64_t unix_seconds) {
  Zone z = Local();
  // time_t is 64 bits on every platform this is built for; localtime_r fails
  // (NULL) only when the year does not fit an int, where UTC is shown.
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm tm;
  if (static_cast<int64_t>(t) != unix_seconds || localtime_r(&t, &tm) == nullptr) {
    std::memcpy(z.name_, "UTC", 3);
    z.name_len_ = 3;
    return z;
  }
  z.offset_ = static_cast<int32_t>(tm.tm_gmtoff);
  std::string_view name = tm.tm_zone ? std::string_view(tm.tm_zone) : std::string_view();
  z.name_len_ = static_cast<uint8_t>(std::min(name.size(), kMaxName));
  std::memcpy(z.name_, name.data(), z.name_len_);
  return z;
}

bool LocalZoneOffsetByName(std::string_view name, int64_t unix_seconds, int32_t* offset) {
  // The operating system tells the zone in force at an instant, not the list
  // of the zone's abbreviations: look at the instant itself and at the first
  // day of each month around it, which finds standard and summer time.
  constexpr int kSamples = 13;
  Zone seen[kSamples];
  constexpr int64_t kMonth = 2629746;  // an average month in seconds
  for (int i = 0; i < kSamples; i++) {
    int64_t at = unix_seconds + (i == 0 ? 0 : (i - 7) * kMonth + (i >= 7 ? kMonth : 0));
    seen[i] = Zone::LocalAt(at);
  }
  // First a zone of that name that is in force at the wall clock read with
  // its own offset (two zones may share an abbreviation), then any.
  for (const Zone& z : seen) {
    if (z.Name() == name && Zone::LocalAt(unix_seconds - z.Offset()).Name() == name) {
      *offset = z.Offset();
      return true;
    }
  }
  for (const Zone& z : seen) {
    if (z.Name() == name) {
      *offset = z.Offset();
      return true;
    }
  }
  return false;
}

}  // namespace platform
