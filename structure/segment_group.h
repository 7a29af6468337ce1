// The segment-group map: what the walker collects for one group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "edi/segment.h"
#include "structure/same_tag.h"

namespace structure {

// FormatNode tag -> that tag's segments within the group, in message order.
// All segments sit in one array, each tag's segments side by side; the tags
// are a short list searched in order of first appearance.
//
// A group either holds its segments (Collector::Finish: two allocations
// however many segments) or is a view of the ones a Collector holds
// (Collector::FinishInPlace: no allocation once the Collector's buffers have
// grown), valid until that Collector gathers again. Moving a SegmentGroup
// keeps the addresses of the segments it shows and leaves the source empty;
// a group cannot be copied.
class SegmentGroup {
 public:
  // One tag: its segments are segments_[begin, begin + count).
  struct Entry {
    std::string_view tag;  // a view of the first segment's tag
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
    std::uint64_t key = 0;  // the tag packed by TagKey (structure/same_tag.h)
  };

  // Gathers the segments of one group in message order, then lays them out
  // as a SegmentGroup. Keeps its buffers from one group to the next.
  class Collector {
   public:
    // Takes seg as the next segment of the group being gathered.
    void Collect(edi::Segment seg) {
      const std::uint64_t key = TagKey(seg.Tag());
      Collect(std::move(seg), key);
    }
    // The same, with the segment's tag already packed: key is
    // TagKey(seg.Tag()).
    void Collect(edi::Segment seg, std::uint64_t key);
    // The group of every segment collected since the last Finish, and in
    // placed[i] the address, inside it, of the i-th segment collected.
    // Leaves the Collector empty.
    SegmentGroup Finish(std::vector<const edi::Segment*>* placed);
    // Finish into the Collector's own buffers: the group returned is a view
    // of them, valid until the next FinishInPlace or Clear (which drop its
    // segments).
    SegmentGroup FinishInPlace(std::vector<const edi::Segment*>* placed);
    // Drops whatever was collected (after a request that ended by an
    // unexpected failure) and the group laid out in place.
    void Clear();

   private:
    // Lays the collected segments out by tag into segments and entries.
    void LayOut(std::vector<edi::Segment>& segments, std::vector<Entry>& entries,
                std::vector<const edi::Segment*>* placed);

    std::vector<edi::Segment> segments_;  // in message order
    std::vector<std::uint32_t> tag_of_;   // the entry of each
    std::vector<Entry> entries_;          // counts only; begins are set by LayOut
    std::vector<edi::Segment> laid_out_;  // the group of FinishInPlace
    std::vector<Entry> laid_out_entries_;
  };

  SegmentGroup() = default;
  SegmentGroup(SegmentGroup&& other) noexcept { *this = std::move(other); }
  SegmentGroup& operator=(SegmentGroup&& other) noexcept;

  // The tag's segments; an empty list when the group holds none.
  std::span<const edi::Segment> Get(std::string_view tag) const;
  std::span<const edi::Segment> operator[](std::string_view tag) const { return Get(tag); }
  // True when the group holds a segment with the tag.
  bool Has(std::string_view tag) const { return Find(tag) != nullptr; }

  bool empty() const { return entries_.empty(); }
  // The number of distinct tags.
  std::size_t size() const { return entries_.size(); }
  // The entries in order of each tag's first segment.
  std::span<const Entry>::iterator begin() const { return entries_.begin(); }
  std::span<const Entry>::iterator end() const { return entries_.end(); }

 private:
  const Entry* Find(std::string_view tag) const;
  std::span<const edi::Segment> segments_;
  std::span<const Entry> entries_;
  // What a group that holds its segments holds; empty in a view.
  std::vector<edi::Segment> own_segments_;
  std::vector<Entry> own_entries_;
};

}  // namespace structure
