// Arbitrary bytes through the segment reader: creation, reads and peeks in
// an order the input chooses, the conversion switched on and off, and every
// segment printed and re-encoded. A segment written with ToEdi must read back
// as the same elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "edi/parser.h"
#include "util/unexpected.h"

namespace {

void CheckRoundTrip(const edi::Segment& seg) {
  const std::string& tag = seg.Tag();
  if (!tag.empty() && (tag[0] == '\r' || tag[0] == '\n')) return;  // skipped ahead of a segment
  std::string text = "X'" + seg.ToEdi() + "1234567";
  edi::MemorySource src(text);
  auto [p, err] = edi::NewParser(src);
  if (err) std::abort();
  p.NextSegment();
  auto [back, err2] = p.NextSegment();
  if (err2 || back.elements != seg.elements) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Two control bytes: the read size of the source, and the call pattern.
  std::size_t chunk = data[0] % 16 == 0 ? static_cast<std::size_t>(-1) : data[0] % 16;
  unsigned pattern = data[1];
  std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  edi::MemorySource src(input, chunk);
  try {
    auto [p, err] = edi::NewParser(src);
    if (err) return 0;
    for (unsigned i = 0;; ++i) {
      unsigned bit = (pattern >> (i % 8)) & 1u;
      if (i % 3 == 2) p.SetEncode(bit != 0);
      if (bit) {
        auto [peeked, e] = p.PeekSegment();
        if (e) break;
        if (peeked->empty()) std::abort();
      }
      auto [seg, e] = p.NextSegment();
      if (e) {
        if (!seg.empty()) std::abort();
        break;
      }
      if (seg.empty()) std::abort();
      for (const edi::Component& c : seg.elements) {
        if (c.empty()) std::abort();
        for (const std::string& v : c) {
          if (v.size() > edi::kValueBufferSize) std::abort();
        }
      }
      (void)seg.String();
      if (!p.Encode()) CheckRoundTrip(seg);
    }
  } catch (const util::UnexpectedFailure&) {
    // A value past the buffer: the one failure the reader raises.
  }
  return 0;
}
