// Generated records for the tests of the whole rendering run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/gen/medeur_generator.h"

namespace transcarta::testing {

// A generated record of about size bytes in which every fourth date is
// written with dashes, which its format code does not read.
inline std::string RecordWithUnreadableDates(std::uint64_t size, std::uint64_t seed) {
  std::string record;
  edigen::GeneratorOptions options;
  options.seed = seed;
  options.size = size;
  edigen::Generate(options, [&](std::string_view part) { record.append(part); });
  int seen = 0;
  for (size_t at = record.find("DTM+"); at != std::string::npos; at = record.find("DTM+", at + 4)) {
    size_t date = record.find(':', at);
    if (++seen % 4 != 0 || date == std::string::npos || record.compare(date + 9, 5, ":102'") != 0) continue;
    record.insert(date + 7, "-");
    record.insert(date + 5, "-");
  }
  return record;
}

}  // namespace transcarta::testing
