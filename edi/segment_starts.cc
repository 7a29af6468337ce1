/*
 * Searches a byte range, from any offset, for the first terminated segment with a given tag. First
 * finds a place to start, then takes turns: NextEnd gives the next unreleased terminator, and
 * Tagged tests the segment that begins after it and its line breaks. Bytes are read through
 * FileBytes once it holds them, and a failed Hold ends the search as kReadFailed. First does not
 * consult usable_, so callers must ask Usable() beforehand.
 */
#include "edi/segment_starts.h"

#include <algorithm>
#include <cstring>

namespace edi {
namespace {

bool IsLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Copies the separators and the tag, so neither like nor the memory behind tag has to outlive the
// constructor.
SegmentStarts::SegmentStarts(const SegmentReader& like, std::string_view tag)
    : component_separator_(like.ComponentSeparator()),
      data_element_separator_(like.DataElementSeparator()),
      release_character_(like.ReleaseCharacter()),
      segment_terminator_(like.SegmentTerminator()),
      tag_(tag) {
  const char seps[] = {component_separator_, data_element_separator_, release_character_, segment_terminator_};
  for (std::size_t i = 0; i < 4; ++i) {
    if (IsLineBreak(static_cast<unsigned char>(seps[i])) || tag_.find(seps[i]) != std::string::npos) usable_ = false;
    for (std::size_t j = i + 1; j < 4; ++j) {
      if (seps[i] == seps[j]) usable_ = false;
    }
  }
  if (tag_.empty()) usable_ = false;
}

bool SegmentStarts::Released(FileBytes& bytes, std::uint64_t t, bool* failed) const {
  std::uint64_t run = 0;
  for (std::uint64_t at = t; at > bytes.begin(); --at) {
    if (!bytes.Holds(at - 1, at) && !bytes.Hold(at - 1, at)) {
      *failed = true;
      return false;
    }
    if (bytes.At(at - 1) != static_cast<unsigned char>(release_character_)) break;
    ++run;
  }
  return run % 2 == 1;
}

SegmentStarts::Found SegmentStarts::NextEnd(FileBytes& bytes, std::uint64_t from, std::uint64_t* at) const {
  std::uint64_t t = from;
  while (t < bytes.end()) {
    if (!bytes.Holds(t, t + 1) && !bytes.Hold(t, t + 1)) return Found::kReadFailed;
    const std::uint64_t upto = bytes.HeldTo();
    std::string_view part = bytes.View(t, upto);
    const void* hit = std::memchr(part.data(), segment_terminator_, part.size());
    if (hit == nullptr) {
      t = upto;
      continue;
    }
    t += static_cast<std::uint64_t>(static_cast<const char*>(hit) - part.data());
    bool failed = false;
    const bool released = Released(bytes, t, &failed);
    if (failed) return Found::kReadFailed;
    if (!released) {
      *at = t;
      return Found::kYes;
    }
    ++t;
  }
  return Found::kNone;
}

SegmentStarts::Found SegmentStarts::Tagged(FileBytes& bytes, std::uint64_t s, std::uint64_t* end) const {
  const std::uint64_t n = tag_.size();
  if (s + n + 1 > bytes.end()) return Found::kNone;
  if (!bytes.Hold(s, s + n + 1)) return Found::kReadFailed;
  if (bytes.View(s, s + n) != tag_) return Found::kNone;
  const char after = static_cast<char>(bytes.At(s + n));
  // The release character is not accepted here, so "S06?+x'" does not carry the tag S06.
  if (after != component_separator_ && after != data_element_separator_ && after != segment_terminator_) {
    return Found::kNone;
  }
  std::uint64_t t = 0;
  // Starting right after the tag lets a bare "S06'" at 2 end at once: the terminator is at 5 and
  // *end becomes 6.
  Found f = NextEnd(bytes, s + n, &t);
  if (f == Found::kYes) *end = t + 1;
  return f;
}

SegmentStarts::Found SegmentStarts::First(FileBytes& bytes, std::uint64_t from, Start* out) const {
  const std::uint64_t lo = bytes.begin();
  std::uint64_t t = lo;  // where to look for the next terminator
  if (from <= lo) {
    std::uint64_t end = 0;
    Found f = Tagged(bytes, lo, &end);
    if (f == Found::kReadFailed) return f;
    if (f == Found::kYes) {
      *out = Start{lo, end};
      return Found::kYes;
    }
  } else {
    // A segment beginning at from may follow a terminator before it, with
    // line breaks between.
    std::uint64_t q = std::min(from, bytes.end());
    // Stopping at lo + 1 keeps q - 1 from falling below lo. For "A'\r\nS06+x'" from 4, q goes to 2
    // and t becomes 1, the terminator itself.
    while (q > lo + 1) {
      if (!bytes.Holds(q - 1, q) && !bytes.Hold(q - 1, q)) {
        return Found::kReadFailed;
      }
      if (!IsLineBreak(bytes.At(q - 1))) break;
      --q;
    }
    t = q - 1;
  }
  for (;;) {
    std::uint64_t end_at = 0;
    Found f = NextEnd(bytes, t, &end_at);
    if (f != Found::kYes) return f;
    std::uint64_t s = end_at + 1;
    for (;;) {
      if (s >= bytes.end()) return Found::kNone;
      if (!bytes.Holds(s, s + 1) && !bytes.Hold(s, s + 1)) return Found::kReadFailed;
      if (!IsLineBreak(bytes.At(s))) break;
      ++s;
    }
    // s >= from: the line breaks before from were stepped back over.
    std::uint64_t end = 0;
    Found g = Tagged(bytes, s, &end);
    if (g == Found::kReadFailed) return g;
    if (g == Found::kYes) {
      *out = Start{s, end};
      return Found::kYes;
    }
    // Resumes at s, not past it, because the rejected segment's own terminator, possibly at s
    // itself, marks the next beginning.
    t = s;
  }
}

}  // namespace edi
