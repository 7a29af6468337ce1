// Test aid: segments and segment groups written as EDIFACT-like text.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "edi/segment.h"
#include "edi/segment_builder.h"
#include "structure/segment_group.h"

namespace deconstruct::fixture {

// The segment written as text with the default separators: "+" between
// elements, ":" between components, "?" releasing the next character; no
// terminator. "DTM+329:19800515:102" has elements [DTM] [329 19800515 102].
inline edi::Segment Seg(std::string_view text) {
  edi::SegmentBuilder b;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '?' && i + 1 < text.size()) {
      b.Push(text[++i]);
    } else if (c == '+') {
      b.EndElement();
    } else if (c == ':') {
      b.EndValue();
    } else {
      b.Push(c);
    }
  }
  return b.Finish();
}

// A list of segments.
inline std::vector<edi::Segment> Segs(std::initializer_list<std::string_view> texts) {
  std::vector<edi::Segment> out;
  for (std::string_view t : texts) out.push_back(Seg(t));
  return out;
}

// A segment-group map holding the segments under their tags, in order.
inline structure::SegmentGroup Group(std::initializer_list<std::string_view> texts) {
  structure::SegmentGroup g;
  for (std::string_view t : texts) g.Add(Seg(t));
  return g;
}

}  // namespace deconstruct::fixture
