// Test helper: runs a scope with the TZ environment variable set (or unset,
// for nullptr), so that the local zone is known, and restores the previous
// setting afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace platform {

class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    if (tz) {
      setenv("TZ", tz, 1);
    } else {
      unsetenv("TZ");
    }
  }
  ~ScopedTZ() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  ScopedTZ(const ScopedTZ&) = delete;
  ScopedTZ& operator=(const ScopedTZ&) = delete;

  // Whether the operating system has the zone database entry `name`.
  static bool HaveZone(const std::string& name) {
    return access(("/usr/share/zoneinfo/" + name).c_str(), R_OK) == 0 ||
           access(("/var/db/timezone/zoneinfo/" + name).c_str(), R_OK) == 0;
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace platform
