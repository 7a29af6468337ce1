// Free text of FTX segments: the parts of element 4 joined into lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "deconstruct/segment_list.h"

namespace deconstruct {

// Joins free-text parts: parts of one segment with one space, except after a
// part of exactly 70 bytes (a line that was cut at the field width), and
// segments with a line feed.
class FreetextWriter {
 public:
  // Appends a space when one is due, then s. A part of exactly 70 bytes is
  // joined to the next part without a space; an empty part still makes the
  // next one get a space.
  void WritePart(std::string_view s);
  // Ends the current segment's line with a line feed.
  void EndSegment();
  // The text with spaces, carriage returns and line feeds trimmed from both ends.
  std::string_view String() const;
  // String, taken out of the writer without a copy; the writer is left empty.
  std::string Take();
  // Makes room for n bytes of text, so that writing up to n bytes allocates
  // once and the taken text holds no spare room beyond them.
  void Reserve(size_t n) { b_.reserve(n); }

 private:
  std::string b_;
  bool need_space_ = false;
};

// The free text of every FTX in ss whose subject (element 1, component 0) is
// kind, or of every FTX when kind is empty: each taken segment's element 4
// parts joined by FreetextWriter, one line per segment, trimmed.
std::string FreetextByType(SegmentList ss, std::string_view kind);

// The free text of all segments of ss: FreetextByType(ss, "").
std::string Freetext(SegmentList ss);

}  // namespace deconstruct
