// The practitioner leaf: one party of the message from an S01 group.
#pragma once

#include <string>

#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// One party: sender, recipient, general practitioner, pharmacy or another
// practitioner. JSON keys in brackets.
struct Practitioner {
  std::string Anchor;     // ["anchor"] S01 (1,0): the party's reference within the message
  std::string Name;       // ["name"] NADExtractName
  std::string FuncType;   // ["func_type"] NAD (1,0), e.g. "GP"
  std::string Function;   // ["function"] the party function table's word for FuncType, else FuncType
  std::string Address;    // ["address"] ADRExtractAddress
  std::string Telephone;  // ["telephone"] COMExtractTelephone
  std::string Fax;        // ["fax"] COMExtractFax
  std::string Mobile;     // ["mobile"] COMExtractMobile
  std::string AGB;        // ["agb"] NADExtractAGB

  // The text form: the Name.
  const std::string& String() const { return Name; }

  friend bool operator==(const Practitioner&, const Practitioner&) = default;
};

// The practitioner of one S01 group. Never fails: what the group lacks stays
// empty. Fields are read in the order FuncType, Anchor, Name, Function,
// Address, AGB, Telephone, Fax, Mobile (the order of warning lines).
Practitioner ParsePractitionerLeaf(const structure::SegmentGroup& group);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::Practitioner> {
  static const platform::Type* Get();
};
