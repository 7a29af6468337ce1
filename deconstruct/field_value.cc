/*
 * Picks one value out of a segment list, moving on past segments where it is empty, so two reads
 * of one list may answer from different segments.
 */
#include "deconstruct/field_value.h"

#include "platform/value.h"
#include "platform/warn.h"

namespace deconstruct {
std::string SegmentListText(SegmentList ss) {
  std::string out = "[";
  for (size_t i = 0; i < ss.size(); ++i) {
    if (i > 0) out += ' ';
    out += ss[i].String();
  }
  out += ']';
  return out;
}

std::string_view FieldValue(SegmentList ss, int x, int y) {
  if (ss.size() > 1) {
    // The list is turned into text only on this branch, so single segments don't pay for it.
    platform::Warn("FieldValue: unexpected multiple values %+v", {platform::Value::OwnedString(SegmentListText(ss))});
  }
  for (const edi::Segment& s : ss) {
    std::string_view v = s.Value(x, y);
    if (!v.empty()) return v;
  }
  return {};
}

std::string_view RFFByType(SegmentList ss, std::string_view key) {
  for (const edi::Segment& s : ss) {
    if (s.Value(1, 0) != key) continue;
    std::string_view ref = s.Value(1, 1);
    if (!ref.empty()) return ref;
  }
  return {};
}

}  // namespace deconstruct
