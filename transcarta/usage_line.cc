/*
 * Formats the given time in the process's own time zone and appends the program's name and
 * expected arguments.
 */
#include "transcarta/usage_line.h"

namespace transcarta {

std::string UsageLine(const std::string& program, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  return std::string(stamp) + " " + program + " <medeur.json> <template> [file]\n";
}

}  // namespace transcarta
