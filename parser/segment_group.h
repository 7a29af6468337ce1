// The segment-group map: what the walker collects for one group.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "edi/segment.h"

namespace parser {

// Segment tag -> that tag's segments within the group, in message order.
// A group holds a handful of tags, so the entries are a short list searched
// in order of first appearance: cheaper than a tree of separately allocated
// nodes. Moving a SegmentGroup keeps the addresses of the segments it holds.
class SegmentGroup {
 public:
  struct Entry {
    std::string tag;
    std::vector<edi::Segment> segments;
  };

  // The tag's segments; an empty list when the group holds none.
  const std::vector<edi::Segment>& Get(std::string_view tag) const;
  const std::vector<edi::Segment>& operator[](std::string_view tag) const { return Get(tag); }
  // True when the group holds a segment with the tag.
  bool Has(std::string_view tag) const { return Find(tag) != nullptr; }
  // Appends seg at the end of its tag's list; returns the stored segment
  // (valid until the next Add under the same tag).
  edi::Segment& Add(edi::Segment seg);
  // The position of tag's entry, created empty when missing; entries keep
  // their positions.
  std::size_t IndexOf(std::string_view tag);
  // The list at a position IndexOf gave.
  std::vector<edi::Segment>& ListAt(std::size_t index) { return entries_[index].segments; }
  const std::vector<edi::Segment>& ListAt(std::size_t index) const { return entries_[index].segments; }
  // The list for tag, created empty when missing.
  std::vector<edi::Segment>& List(std::string_view tag) { return ListAt(IndexOf(tag)); }

  bool empty() const { return entries_.empty(); }
  // The number of distinct tags.
  std::size_t size() const { return entries_.size(); }
  // The entries in order of each tag's first segment.
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  const Entry* Find(std::string_view tag) const;
  std::vector<Entry> entries_;
};

}  // namespace parser
