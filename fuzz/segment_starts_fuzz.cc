// Arbitrary bytes as an interchange in a file: SegmentStarts::First, from
// every offset, must agree with what the segment reader makes of the same
// bytes (the segment it finds is the first at or after the offset whose
// bytes begin with the tag and a separator, and its end is one past that
// segment's terminator). The first byte chooses the tag.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "edi/segment_starts_testing.h"

namespace {

// Longer inputs add little and cost the square of their length.
constexpr std::size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput + 1) return 0;
  static constexpr std::string_view kTags[] = {"S06", "S0", "UNT", "X"};
  const std::string_view tag = kTags[data[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  static edi::testing::TempFile* file = new edi::testing::TempFile();
  if (!file->Write(bytes)) __builtin_trap();
  bool checked = false;
  const std::string bad = edi::testing::CheckSegmentStarts(file->fd(), bytes, tag, &checked);
  if (!bad.empty()) {
    std::fprintf(stderr, "tag %.*s in \"%s\": %s\n", static_cast<int>(tag.size()), tag.data(),
                 edi::testing::Quoted(bytes).c_str(), bad.c_str());
    __builtin_trap();
  }
  return 0;
}
