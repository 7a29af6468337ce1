// The general field readers: one value out of a list of segments.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/segment_list.h"

namespace deconstruct {

// The value at (element x, component y) of the first segment of ss where it
// is not empty; the empty text when none has it. When ss holds two or more
// segments it first warns "FieldValue: unexpected multiple values %+v" with
// the list, on every call. The result refers into ss (or is empty).
std::string_view FieldValue(SegmentList ss, int x, int y);

// The reference (element 1, component 1) of the first segment whose
// qualifier (element 1, component 0) is key and whose reference is not
// empty; the empty text when there is none. No warning.
std::string_view RFFByType(SegmentList ss, std::string_view key);

// The list as %+v prints it: "[", each segment's String()
// separated by single spaces, "]".
std::string SegmentListText(SegmentList ss);

}  // namespace deconstruct
