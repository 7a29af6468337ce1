/*
 * Reads an address from the first ADR segment, either as separate parts copied into an arena or as
 * one line of text. Both functions pick their segment through AddressSegment, and both treat "PO"
 * in (1,1) as a post-office box.
 */
#include "deconstruct/address.h"

#include "deconstruct/field_value.h"
#include "deconstruct/write_prefixed.h"
#include "platform/value.h"
#include "platform/warn.h"

namespace deconstruct {
namespace {

// The one segment an address is read from, after the warning for a list of
// several; nullptr for an empty list.
const edi::Segment* AddressSegment(SegmentList ss) {
  if (ss.empty()) return nullptr;
  if (ss.size() > 1) {
    platform::Warn("ADRExtractAddress: multiple addresses: %+v", {platform::Value::OwnedString(SegmentListText(ss))});
  }
  return &ss.front();
}

}  // namespace

Address ADRExtractStructuredAddress(SegmentList ss, TextArena& arena) {
  Address a;
  const edi::Segment* s = AddressSegment(ss);
  if (s == nullptr) return a;
  if (s->Value(1, 1) == "PO") {
    a.Street = arena.Add("Postbus");
    a.Housenumber = arena.Add(s->Value(2, 1));
  } else {
    a.Street = arena.Add(s->Value(2, 1));
    a.Housenumber = arena.Add(s->Value(2, 2));
  }
  a.City = arena.Add(s->Value(3, 0));
  a.Postcode = arena.Add(s->Value(4, 0));
  return a;
}

std::string ADRExtractAddress(SegmentList ss) {
  const edi::Segment* s = AddressSegment(ss);
  if (s == nullptr) return {};
  bool po = s->Value(1, 1) == "PO";
  std::string b(po ? "Postbus" : s->Value(2, 1));
  // A box has its number where a street name would be, hence component 1. Box 12 gives "Postbus
  // 12", then the postcode and city follow, the reverse of their order in the segment.
  WritePrefixed(s->Value(2, po ? 1 : 2), " ", &b);
  WritePrefixed(s->Value(4, 0), ", ", &b);
  WritePrefixed(s->Value(3, 0), ", ", &b);
  return b;
}

}  // namespace deconstruct
