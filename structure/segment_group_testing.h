// Test aid: segment groups built by hand.
#pragma once

#include <vector>

#include "edi/segment.h"
#include "structure/segment_group.h"

namespace structure {

// The group holding segs under their tags, each tag's segments in the order
// given, as the walker would collect them.
inline SegmentGroup GroupOf(std::vector<edi::Segment> segs) {
  SegmentGroup::Collector c;
  for (edi::Segment& s : segs) c.Collect(std::move(s));
  std::vector<const edi::Segment*> placed;
  return c.Finish(&placed);
}

}  // namespace structure
