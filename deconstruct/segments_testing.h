// Test aid: segments and segment groups written as EDIFACT-like text (see
// edi::SegmentFromText).
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "edi/segment_testing.h"
#include "structure/segment_group_testing.h"

namespace deconstruct::fixture {

// The segment written as text: "DTM+329:19800515:102".
inline edi::Segment Seg(std::string_view text) { return edi::SegmentFromText(text); }

// A list of segments.
inline std::vector<edi::Segment> Segs(std::initializer_list<std::string_view> texts) {
  return edi::SegmentsFromTexts(texts);
}

// A segment-group map holding the segments under their tags, in order.
inline structure::SegmentGroup Group(std::initializer_list<std::string_view> texts) {
  return structure::GroupOf(edi::SegmentsFromTexts(texts));
}

}  // namespace deconstruct::fixture
