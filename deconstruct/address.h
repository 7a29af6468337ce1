// Addresses from ADR segments.
#pragma once

#include <string>

#include "deconstruct/segment_list.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"

namespace deconstruct {

// The parts of one address. As JSON the keys are the field names.
struct Address {
  Text Street;       // (2,1); "Postbus" for a post-office box
  Text Housenumber;  // (2,2); the box number (2,1) for a post-office box
  Text Postcode;     // (4,0)
  Text City;         // (3,0)
  friend bool operator==(const Address&, const Address&) = default;
};

// The first ADR segment's address joined as "street number, postcode, city",
// leaving out empty parts and their separators; the empty text for an empty
// ss. Warns "ADRExtractAddress: multiple addresses: %+v" when ss holds two or
// more segments; only the first is read.
std::string ADRExtractAddress(SegmentList ss);

// The first ADR segment's address in parts (all empty for an empty ss), kept
// in arena, with the same warning as ADRExtractAddress.
Address ADRExtractStructuredAddress(SegmentList ss, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::Address> {
  static const platform::Type* Get();
};
