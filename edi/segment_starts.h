// Where the segments of one tag begin in an interchange, found from any
// offset without reading it from the front: lets its bytes be cut where such
// a segment begins, so that each piece can be read on its own.
//
// A byte ends a segment when it is the terminator and not released, that is
// when the release characters right before it are even in number; the next
// segment begins after the line breaks that follow. This holds from any
// segment's beginning on, so the bytes before that are never needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "edi/file_bytes.h"
#include "edi/segment_reader.h"

namespace edi {

class SegmentStarts {
 public:
  // For the separators of like and segments tagged tag (bytes that are no
  // separator).
  SegmentStarts(const SegmentReader& like, std::string_view tag);

  // False when the separators do not let a segment's beginning be told from
  // the bytes around it as above: two separators alike, a line break as a
  // separator, or a separator among the tag's bytes.
  bool Usable() const { return usable_; }

  enum class Found { kYes, kNone, kReadFailed };
  // One segment with the tag: where it begins, and one past its terminator.
  struct Start {
    std::uint64_t at = 0;
    std::uint64_t end = 0;
  };

  // The first segment with the tag that begins at or after from and is
  // terminated; bytes.begin() must be where a segment begins. kNone when
  // there is none before bytes.end().
  Found First(FileBytes& bytes, std::uint64_t from, Start* out) const;

 private:
  // Whether the terminator at t is released; false for kReadFailed too.
  bool Released(FileBytes& bytes, std::uint64_t t, bool* failed) const;
  // For a segment beginning at s: kYes, with one past its terminator in
  // *end, when it carries the tag and is terminated.
  Found Tagged(FileBytes& bytes, std::uint64_t s, std::uint64_t* end) const;
  // The first unreleased terminator at or after from, in *at.
  Found NextEnd(FileBytes& bytes, std::uint64_t from, std::uint64_t* at) const;

  char component_separator_, data_element_separator_, release_character_, segment_terminator_;
  std::string tag_;
  bool usable_ = true;
};

}  // namespace edi
