// Arbitrary bytes through the zone file check: it must answer without
// reading past the data, whatever the counts in the headers say.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/zone_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::IsZoneFileData(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
