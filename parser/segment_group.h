// The segment-group map: what the walker collects for one group.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "edi/segment.h"

namespace parser {

// Segment tag -> that tag's segments within the group, in message order.
// Moving a SegmentGroup keeps the addresses of the segments it holds.
class SegmentGroup {
 public:
  using Map = std::map<std::string, std::vector<edi::Segment>, std::less<>>;

  // The tag's segments; an empty list when the group holds none.
  const std::vector<edi::Segment>& Get(std::string_view tag) const;
  const std::vector<edi::Segment>& operator[](std::string_view tag) const { return Get(tag); }
  // True when the group holds a segment with the tag.
  bool Has(std::string_view tag) const { return map_.find(tag) != map_.end(); }
  // Appends seg at the end of its tag's list; returns the stored segment
  // (valid until the next Add under the same tag).
  edi::Segment& Add(edi::Segment seg);
  // The list for tag, created empty when missing.
  std::vector<edi::Segment>& List(std::string_view tag);

  bool empty() const { return map_.empty(); }
  // The number of distinct tags.
  std::size_t size() const { return map_.size(); }
  const Map& map() const { return map_; }
  Map::const_iterator begin() const { return map_.begin(); }
  Map::const_iterator end() const { return map_.end(); }

 private:
  Map map_;
};

}  // namespace parser
