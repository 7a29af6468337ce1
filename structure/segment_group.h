// The segment-group map: what the walker collects for one group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "edi/segment.h"

namespace structure {

// Node tag -> that tag's segments within the group, in message order.
// All segments sit in one array, each tag's segments side by side; the tags
// are a short list searched in order of first appearance. A group built by
// a Collector costs two allocations however many segments it holds. Moving a
// SegmentGroup keeps the addresses of the segments it holds.
class SegmentGroup {
 public:
  // One tag: its segments are segments_[begin, begin + count).
  struct Entry {
    std::string_view tag;  // a view of the first segment's tag
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };

  // Gathers the segments of one group in message order, then lays them out
  // as a SegmentGroup. Keeps its buffers from one group to the next.
  class Collector {
   public:
    // Takes seg as the next segment of the group being gathered.
    void Collect(edi::Segment seg);
    // The group of every segment collected since the last Finish, and in
    // placed[i] the address, inside it, of the i-th segment collected.
    // Leaves the Collector empty.
    SegmentGroup Finish(std::vector<const edi::Segment*>* placed);
    // Drops whatever was collected (after a request that ended by an
    // unexpected failure).
    void Clear();

   private:
    std::vector<edi::Segment> segments_;   // in message order
    std::vector<std::uint32_t> tag_of_;    // the entry of each
    std::vector<Entry> entries_;           // counts only; begins are set by Finish
  };

  // The tag's segments; an empty list when the group holds none.
  std::span<const edi::Segment> Get(std::string_view tag) const;
  std::span<const edi::Segment> operator[](std::string_view tag) const { return Get(tag); }
  // True when the group holds a segment with the tag.
  bool Has(std::string_view tag) const { return Find(tag) != nullptr; }

  bool empty() const { return entries_.empty(); }
  // The number of distinct tags.
  std::size_t size() const { return entries_.size(); }
  // The entries in order of each tag's first segment.
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  const Entry* Find(std::string_view tag) const;
  std::vector<edi::Segment> segments_;
  std::vector<Entry> entries_;
};

}  // namespace structure
