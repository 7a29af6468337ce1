// The list of one tag's segments that every extractor reads from.
#pragma once

#include <span>

#include "edi/segment.h"

namespace deconstruct {

// The segments of one tag of a segment group, in message order; possibly empty.
// A view: the extractors never copy a segment.
using SegmentList = std::span<const edi::Segment>;

}  // namespace deconstruct
