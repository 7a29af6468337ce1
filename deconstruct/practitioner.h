// The practitioner leaf: one party of the message from an S01 group.
#pragma once

#include <string_view>

#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// One party: sender, recipient, general practitioner, pharmacy or another
// practitioner. JSON keys in brackets. Texts refer into the arena the party
// was parsed into.
struct Practitioner {
  Text Anchor;     // ["anchor"] S01 (1,0): the party's reference within the message
  Text Name;       // ["name"] NADExtractName
  Text FuncType;   // ["func_type"] NAD (1,0), e.g. "GP"
  Text Function;   // ["function"] the party function table's word for FuncType, else FuncType
  Text Address;    // ["address"] ADRExtractAddress
  Text Telephone;  // ["telephone"] COMExtractTelephone
  Text Fax;        // ["fax"] COMExtractFax
  Text Mobile;     // ["mobile"] COMExtractMobile
  Text AGB;        // ["agb"] NADExtractAGB

  // The text form: the Name.
  std::string_view String() const { return Name; }

  friend bool operator==(const Practitioner&, const Practitioner&) = default;
};

// The practitioner of one S01 group, its texts kept in arena. Never fails:
// what the group lacks stays empty. Fields are read in the order FuncType, Anchor, Name, Function,
// Address, AGB, Telephone, Fax, Mobile (the order of warning lines).
Practitioner ParsePractitionerLeaf(const structure::SegmentGroup& group, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::Practitioner> {
  static const platform::Type* Get();
};
