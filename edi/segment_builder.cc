#include "edi/segment_builder.h"

#include <cstring>

#include "util/unexpected.h"

namespace edi {
namespace {

// Scratch storage that grew past these sizes is given back after use, so
// that one huge segment does not pin its memory for the rest of the input.
constexpr std::size_t kKeepBytes = 64 * 1024;
constexpr std::size_t kKeepEntries = 1024;

}  // namespace

void SegmentBuilder::EndComponent() {
  // Offsets are 32 bits wide; the entry count is bounded by the bytes read.
  if (bytes_.size() >= UINT32_MAX || value_starts_.size() > UINT32_MAX)
    util::ThrowUnexpected("EDIFACT segment too long");
  bytes_.push_back(':');  // each value is followed by one byte outside it
  value_starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  value_start_ = bytes_.size();
}

void SegmentBuilder::EndElement() {
  EndComponent();
  element_starts_.push_back(static_cast<std::uint32_t>(value_starts_.size() - 1));
}

Segment SegmentBuilder::Finish() {
  EndElement();
  std::size_t ne = element_starts_.size() - 1, nv = value_starts_.size() - 1;
  Segment::Tables t;
  Segment s = Segment::Allocate(ne, nv, bytes_.size(), &t);
  std::memcpy(t.firsts, element_starts_.data(), (ne + 1) * sizeof(std::uint32_t));
  std::memcpy(t.offsets, value_starts_.data(), (nv + 1) * sizeof(std::uint32_t));
  std::memcpy(t.bytes, bytes_.data(), bytes_.size());
  Clear();
  return s;
}

void SegmentBuilder::Clear() {
  bytes_.clear();
  value_starts_.assign(1, 0);
  element_starts_.assign(1, 0);
  value_start_ = 0;
  if (bytes_.capacity() > kKeepBytes) bytes_.shrink_to_fit();
  if (value_starts_.capacity() > kKeepEntries) value_starts_.shrink_to_fit();
  if (element_starts_.capacity() > kKeepEntries) element_starts_.shrink_to_fit();
}

}  // namespace edi
