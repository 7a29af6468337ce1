#include "platform/zone.h"

#include "platform/zone_file.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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
  if (z.name_len_ > 0) std::memcpy(z.name_, name.data(), z.name_len_);
  return z;
}

std::string_view Zone::Name() const {
  if (kind_ == Kind::kUTC) return "UTC";
  return std::string_view(name_, name_len_);
}

namespace {

// A text no TZ value makes: what a cache of TZ holds before its first use.
constexpr const char* kNoTzSeen = "\x01";

// Whether TZ changed since `seen` was last updated here, which it then is:
// "=" and TZ's value, or empty while TZ is unset. Compares without copying.
bool TzChanged(std::string* seen) {
  const char* tz = std::getenv("TZ");
  const bool same = tz == nullptr
                        ? seen->empty()
                        : seen->size() > 0 && (*seen)[0] == '=' && seen->compare(1, std::string::npos, tz) == 0;
  if (same) return false;
  *seen = tz ? std::string("=") + tz : std::string();
  return true;
}

// Where the local zone comes from for a value of TZ, as the reference
// platform reads it: with TZ unset, /etc/localtime (named "Local"); else the
// value less one leading ':' as a zone file, an absolute path or a name in
// one of the zone directories (named by that value). "" and "UTC" are UTC,
// and so is every value that names no readable zone file, POSIX rules such
// as "JST-9" among them: that UTC is named "UTC".
struct LocalRule {
  bool utc = true;
  std::string name = "UTC";
};

LocalRule ReadLocalRule(const char* tz) {
  LocalRule rule;
  constexpr std::string_view kDefault = "/etc/localtime";
  if (tz == nullptr) {
    if (IsZoneFile(std::string(kDefault))) rule = {false, "Local"};
    return rule;
  }
  std::string_view value = tz;
  if (!value.empty() && value[0] == ':') value.remove_prefix(1);
  if (value.empty() || value == "UTC") return rule;
  bool found = false;
  if (value[0] == '/') {
    found = IsZoneFile(std::string(value));
  } else {
    for (const char* dir : {"/usr/share/zoneinfo/", "/usr/share/lib/zoneinfo/", "/usr/lib/locale/TZ/"}) {
      if (IsZoneFile(dir + std::string(value))) {
        found = true;
        break;
      }
    }
  }
  if (found) rule = {false, value == kDefault ? std::string("Local") : std::string(value)};
  return rule;
}

std::mutex local_mu;
LocalRule local_rule;

// Under local_mu: tzset and the rule again when TZ changed.
void SyncLocked() {
  static std::string synced_tz = kNoTzSeen;
  if (!TzChanged(&synced_tz)) return;
  tzset();
  local_rule = ReadLocalRule(std::getenv("TZ"));
}

}  // namespace

bool SyncLocalZone() {
  std::lock_guard<std::mutex> lock(local_mu);
  SyncLocked();
  return !local_rule.utc;
}

std::string LocalZoneName() {
  std::lock_guard<std::mutex> lock(local_mu);
  SyncLocked();
  return local_rule.name;
}

Zone Zone::LocalAt(int64_t unix_seconds) {
  Zone z = Local();
  // time_t is 64 bits on every platform this is built for; localtime_r fails
  // (NULL) only when the year does not fit an int.
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm tm;
  // localtime_r need not look at TZ again; this makes a changed TZ count.
  // A local zone that is UTC, and a year that does not fit, show UTC.
  if (!SyncLocalZone() || static_cast<int64_t>(t) != unix_seconds || localtime_r(&t, &tm) == nullptr) {
    std::memcpy(z.name_, "UTC", 3);
    z.name_len_ = 3;
    return z;
  }
  z.offset_ = static_cast<int32_t>(tm.tm_gmtoff);
  std::string_view name = tm.tm_zone ? std::string_view(tm.tm_zone) : std::string_view();
  z.name_len_ = static_cast<uint8_t>(std::min(name.size(), kMaxName));
  if (z.name_len_ > 0) std::memcpy(z.name_, name.data(), z.name_len_);
  return z;
}

namespace {

// The distinct zones (abbreviation and offset) that the local zone has used,
// in the order first seen, found by sampling its history once per value of
// TZ: the operating system does not list them.
const std::vector<Zone>& LocalZoneHistory() {
  static std::mutex mu;
  static std::string cached_tz = kNoTzSeen;
  static std::vector<Zone> zones;
  std::lock_guard<std::mutex> lock(mu);
  if (!TzChanged(&cached_tz)) return zones;
  zones.clear();
  auto add = [&](int64_t at) {
    Zone z = Zone::LocalAt(at);
    for (const Zone& seen : zones) {
      if (seen.Name() == z.Name() && seen.Offset() == z.Offset()) return;
    }
    zones.push_back(z);
  };
  // Local mean time before the first change, then every month from 1700 to
  // 2100; later years follow the zone's current rule.
  add(-62135596800);                      // year 1
  constexpr int64_t kFrom = -8520336000;  // 1700-01-01
  constexpr int64_t kTo = 4102444800;     // 2100-01-01
  constexpr int64_t kMonth = 2629746;     // an average month in seconds
  for (int64_t at = kFrom; at < kTo; at += kMonth) add(at);
  return zones;
}

}  // namespace

bool LocalZoneOffsetByName(std::string_view name, int64_t unix_seconds, int32_t* offset) {
  // First a zone of that name that is in force at the wall clock read with
  // its own offset (two zones may share an abbreviation: prefer the one of
  // that time of year), then any zone of that name the local zone has used.
  constexpr int kNear = 13;
  Zone near[kNear];
  constexpr int64_t kMonth = 2629746;
  for (int i = 0; i < kNear; i++) near[i] = Zone::LocalAt(unix_seconds + (i - kNear / 2) * kMonth);
  const std::vector<Zone>& history = LocalZoneHistory();
  auto in_force = [&](const Zone& z) {
    return z.Name() == name && Zone::LocalAt(unix_seconds - z.Offset()).Name() == name;
  };
  for (const Zone& z : near) {
    if (in_force(z)) {
      *offset = z.Offset();
      return true;
    }
  }
  for (const Zone& z : history) {
    if (in_force(z)) {
      *offset = z.Offset();
      return true;
    }
  }
  for (const Zone& z : history) {
    if (z.Name() == name) {
      *offset = z.Offset();
      return true;
    }
  }
  for (const Zone& z : near) {
    if (z.Name() == name) {
      *offset = z.Offset();
      return true;
    }
  }
  return false;
}

}  // namespace platform
