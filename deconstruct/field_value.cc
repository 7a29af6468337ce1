#include "deconstruct/field_value.h"

#include "platform/value.h"
#include "util/warn.h"

namespace deconstruct {
namespace {
const std::string kEmpty;
}  // namespace

std::string SegmentListText(SegmentList ss) {
  std::string out = "[";
  for (size_t i = 0; i < ss.size(); ++i) {
    if (i > 0) out += ' ';
    out += ss[i].String();
  }
  out += ']';
  return out;
}

const std::string& FieldValue(SegmentList ss, int x, int y) {
  if (ss.size() > 1) {
    util::Warn("FieldValue: unexpected multiple values %+v", {platform::Value::OwnedString(SegmentListText(ss))});
  }
  for (const edi::Segment& s : ss) {
    const std::string& v = s.Value(x, y);
    if (!v.empty()) return v;
  }
  return kEmpty;
}

const std::string& RFFByType(SegmentList ss, std::string_view key) {
  for (const edi::Segment& s : ss) {
    if (s.Value(1, 0) != key) continue;
    const std::string& ref = s.Value(1, 1);
    if (!ref.empty()) return ref;
  }
  return kEmpty;
}

}  // namespace deconstruct
