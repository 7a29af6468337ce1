// Arbitrary layouts and values through the time parser and formatter: the
// first byte splits the input into a layout and a value. A value that reads
// must format again with any layout, and a time written in RFC 3339 with
// nanoseconds must read back as the same instant (when its zone's offset is
// whole minutes: RFC 3339 writes no seconds of an offset, as on the
// platform).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t split = data[0] < in.size() ? data[0] : in.size();
  std::string_view layout = in.substr(0, split);
  std::string_view value = in.substr(split);

  util::Result<platform::Time> r = platform::ParseTime(layout, value);
  if (r.err) {
    if (!r.value.IsZero() || r.err.Text().substr(0, 13) != "parsing time ") std::abort();
    return 0;
  }
  std::string out = platform::FormatTime(r.value, layout);
  out += platform::FormatTime(r.value, value);
  std::string rfc;
  if (r.value.ZoneOffset() % 60 == 0 && platform::AppendRFC3339Nano(r.value, &rfc)) {
    util::Result<platform::Time> back = platform::ParseTime(platform::kRFC3339Nano, rfc);
    if (back.err || !back.value.Equal(r.value)) std::abort();
  }
  return 0;
}
