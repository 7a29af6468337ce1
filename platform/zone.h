// Time zones: UTC, the operating system's local zone, and fixed zones (a
// name and an offset east of UTC).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A zone as a point in time carries it: which kind of zone, and for fixed and
// resolved local zones the offset and abbreviation that apply. Small and
// trivially copyable; the abbreviation is kept inline (longer ones are cut).
class Zone {
 public:
  enum class Kind : uint8_t { kUTC, kLocal, kFixed };
  static constexpr std::size_t kMaxName = 22;

  // UTC: offset 0, abbreviation "UTC".
  constexpr Zone() = default;
  static constexpr Zone UTC() { return Zone(); }
  // The local zone, not yet resolved for an instant (offset 0, no name).
  static Zone Local();
  // A zone fixed at offset_seconds east of UTC with the given abbreviation
  // (which may be empty: times in it then print the offset in its place).
  static Zone Fixed(std::string_view name, int32_t offset_seconds);

  Kind kind() const { return kind_; }
  bool IsUTC() const { return kind_ == Kind::kUTC; }
  bool IsLocal() const { return kind_ == Kind::kLocal; }
  // Seconds east of UTC.
  int32_t Offset() const { return offset_; }
  // The abbreviation ("UTC", "CET", "MST", or "" for an unnamed fixed zone).
  std::string_view Name() const;

  // The local zone resolved for an instant given in seconds since 1970-01-01
  // UTC: its offset and abbreviation from the operating system (TZ honoured).
  static Zone LocalAt(int64_t unix_seconds);

 private:
  Kind kind_ = Kind::kUTC;
  uint8_t name_len_ = 0;
  char name_[kMaxName] = {};
  int32_t offset_ = 0;
};

// Brings the C library's local zone in line with TZ before localtime_r:
// tzset on the first call and whenever TZ changed since the call before,
// nothing otherwise. With TZ unset, every tzset looks at /etc/localtime
// again (a system call), which a page formatting many local times would pay
// each time; like the reference platform, the zone file is read once.
// False when the local zone is UTC by the reference platform's reading of
// TZ (no zone file for its value, an empty value, "UTC"): localtime_r, which
// reads TZ its own way (POSIX rules, say), must not be asked then.
bool SyncLocalZone();

// The local zone's name as a location: "Local" with TZ unset (or naming
// /etc/localtime), TZ's value (less a leading ':') for the zone file it
// names, and "UTC" when the local zone is UTC.
std::string LocalZoneName();

// Looks up an abbreviation among the local zone's zones in use around the
// instant given (seconds since 1970, read as a wall clock): true and its
// offset when the local zone uses that abbreviation in that year.
bool LocalZoneOffsetByName(std::string_view name, int64_t unix_seconds, int32_t* offset);

}  // namespace platform
