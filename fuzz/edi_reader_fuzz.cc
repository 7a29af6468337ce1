// Arbitrary bytes through the segment reader: creation, reads and peeks in
// an order the input chooses, the conversion switched on and off, and every
// segment printed and re-encoded. A segment written with ToEdi must read back
// as the same elements. Segments are held for a while, as many as the input
// chooses, then dropped, so that the reader reuses their blocks: a held
// segment must not change meanwhile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "edi/segment_reader.h"
#include "edi/segment_testing.h"
#include "util/unexpected.h"

namespace {

void CheckRoundTrip(const edi::Segment& seg) {
  std::string_view tag = seg.Tag();
  if (!tag.empty() && (tag[0] == '\r' || tag[0] == '\n')) return;  // skipped ahead of a segment
  std::string text = "X'" + edi::ToEdi(seg) + "1234567";
  edi::MemorySource src(text);
  auto [p, err] = edi::SegmentReader::Open(src);
  if (err) std::abort();
  if (p.NextSegment().err) std::abort();  // the "X" segment
  auto [back, err2] = p.NextSegment();
  if (err2 || back != seg) std::abort();
}

// What one pass over the input gave: the segments' printed forms and how it
// ended.
struct Outcome {
  std::vector<std::string> segments;
  std::string end;  // the error's text, or the unexpected failure's
  bool operator==(const Outcome&) const = default;
};

Outcome ReadAll(const std::string& input, std::size_t chunk, unsigned pattern, bool check) {
  Outcome out;
  edi::MemorySource src(input, chunk);
  // Held segments with their index in out.segments.
  std::deque<std::pair<edi::Segment, std::size_t>> held;
  const std::size_t hold = (pattern >> 3) % 48;
  auto drop_oldest = [&] {
    if (held.front().first.String() != out.segments[held.front().second]) std::abort();
    held.pop_front();
  };
  try {
    auto [p, err] = edi::SegmentReader::Open(src);
    if (err) {
      out.end = err.Text();
      return out;
    }
    for (unsigned i = 0;; ++i) {
      unsigned bit = (pattern >> (i % 8)) & 1u;
      if (i % 3 == 2) p.SetLatin1Conversion(bit != 0);
      if (bit) {
        auto [peeked, e] = p.PeekSegment();
        if (e) {
          out.end = e.Text();
          break;
        }
        if (peeked->empty()) std::abort();
      }
      auto [seg, e] = p.NextSegment();
      if (e) {
        if (!seg.empty()) std::abort();
        out.end = e.Text();
        break;
      }
      if (seg.empty()) std::abort();
      for (int x = 0; x < static_cast<int>(seg.size()); ++x) {
        edi::DataElement c = seg.Element(x);
        if (c.empty()) std::abort();
        for (std::string_view v : c) {
          if (v.size() > edi::kValueBufferSize) std::abort();
        }
      }
      if (check) {
        (void)seg.String();
        if (!p.Latin1Conversion()) CheckRoundTrip(seg);
      }
      out.segments.push_back(seg.String());
      held.emplace_back(std::move(seg), out.segments.size() - 1);
      while (held.size() > hold) drop_oldest();
    }
  } catch (const util::UnexpectedFailure& f) {
    // A value past the buffer: the one failure the reader raises.
    out.end = f.Text();
  }
  while (!held.empty()) drop_oldest();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Two control bytes: the read size of the source, and the call pattern.
  std::size_t chunk = data[0] % 16 == 0 ? static_cast<std::size_t>(-1) : data[0] % 16;
  unsigned pattern = data[1];
  std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  Outcome got = ReadAll(input, chunk, pattern, true);
  // Byte-at-a-time reads never hold a whole segment in the buffer, so they
  // take the general path: both must agree.
  if (chunk != 1 && !(ReadAll(input, 1, pattern, false) == got)) std::abort();
  return 0;
}
