/*
 * Takes names, codes and numbers out of segment lists. The NAD and CIN readers go through
 * FieldValue, so they warn once per value read when the list holds several segments; the COM
 * readers walk the list in COMByKinds without warning.
 */
#include "deconstruct/extractors.h"

#include <initializer_list>
#include <string_view>

#include "deconstruct/field_value.h"

namespace deconstruct {
namespace {

// List order beats the order of kinds, as the segments form the outer loop.
std::string_view COMByKinds(SegmentList ss, std::initializer_list<std::string_view> kinds) {
  for (const edi::Segment& s : ss) {
    std::string_view kind = s.Value(1, 1);
    for (std::string_view k : kinds) {
      if (kind == k) return s.Value(1, 0);
    }
  }
  return {};
}

}  // namespace

std::string NADExtractName(SegmentList ss) {
  std::string_view c0 = FieldValue(ss, 4, 0);
  std::string_view c1 = FieldValue(ss, 4, 1);
  std::string_view c2 = FieldValue(ss, 4, 2);
  std::string b;
  b.reserve(c0.size() + c1.size() + c2.size() + 2);
  b += c1;
  b += ' ';
  b += c2;
  b += ' ';
  b += c0;
  size_t first = b.find_first_not_of(' ');
  // The two joining spaces keep b from being empty, so this catches blank parts; substr would
  // throw on npos.
  if (first == std::string::npos) return {};
  size_t last = b.find_last_not_of(' ');
  return b.substr(first, last - first + 1);
}

std::string_view NADExtractAGB(SegmentList ss) {
  if (FieldValue(ss, 2, 1) != "AGB") return {};
  std::string_view code = FieldValue(ss, 2, 0);
  // An empty code also gives npos here.
  if (code.find_first_not_of('0') == std::string_view::npos) return {};
  return code;
}

std::string_view COMExtractTelephone(SegmentList ss) { return COMByKinds(ss, {"01", "TE", "80"}); }
std::string_view COMExtractFax(SegmentList ss) { return COMByKinds(ss, {"03", "FX"}); }
std::string_view COMExtractMobile(SegmentList ss) { return COMByKinds(ss, {"09"}); }

std::string CINICPCValue(SegmentList ss) {
  if (!FieldValue(ss, 2, 1).starts_with("ICPC")) return {};
  std::string_view code = FieldValue(ss, 2, 0);
  if (code.ends_with(".00")) code.remove_suffix(3);
  return std::string(code);
}

}  // namespace deconstruct
