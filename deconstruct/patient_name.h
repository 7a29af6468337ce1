// Person names from PNA segments.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/segment_list.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"

namespace deconstruct {

// The parts of a person's name, each read with FieldValue from the PNA
// segments. As JSON the keys are the field names, in this order.
struct PatientName {
  Text Firstname;   // (8,1)
  Text Lastname;    // (5,1)
  Text Spousename;  // (6,1)
  Text Title;       // (7,1)
  Text Initials;    // (9,1)
  friend bool operator==(const PatientName&, const PatientName&) = default;
};

// Title, initials, first name, spouse's name and last name, the non-empty
// ones joined by single spaces. FieldValue warns once per part on a list of
// two or more segments.
std::string PNAExtractName(SegmentList ss);

// The five name parts (read in the order last name, spouse's name, title,
// first name, initials), kept in arena.
PatientName PNAExtractStructuredName(SegmentList ss, TextArena& arena);

// The patient's identifier: FieldValue(ss, 2, 0).
std::string_view PNAExtractID(SegmentList ss);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::PatientName> {
  static const platform::Type* Get();
};
