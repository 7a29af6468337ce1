// Builds a Segment component by component: bytes are appended to the open
// component's value, and separators close components and data elements. The scratch storage is reused from
// one segment to the next, so a builder kept alive allocates only the
// finished segment's block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "edi/segment.h"

namespace edi {

// Holds one open segment, which has one open data element holding one open
// component, its value empty. Not thread-safe.
class SegmentBuilder {
 public:
  // Appends bytes to the open value.
  void Append(std::string_view bytes) { bytes_.append(bytes); }
  void Push(char c) { bytes_.push_back(c); }
  // Bytes of the open value so far.
  std::size_t ValueSize() const { return bytes_.size() - value_start_; }
  // Closes the open component; a new empty one opens in the same data
  // element (the component separator).
  void EndComponent();
  // Closes the open component and data element; a new data element opens
  // (the data element separator).
  void EndElement();
  // Closes the open component and data element and hands out the segment; the builder
  // starts over, empty. Raises util::UnexpectedFailure for a segment of 4 GiB
  // or more.
  edi::Segment Finish();
  // Drops the open segment.
  void Clear();

 private:
  std::string bytes_;
  std::vector<std::uint32_t> value_starts_{0};    // first byte of each closed value, then of the open one
  std::vector<std::uint32_t> element_starts_{0};  // first value number of each element, then of the open one
  std::size_t value_start_ = 0;
};

}  // namespace edi
