// The leaves of episodes and indicators: the S03 head and its S04 entries.
#pragma once

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// The head of an episode or indicator. JSON keys in brackets. Texts refer
// into the arena the head was parsed into.
struct MedicalGroupHeader {
  Text Anchor;      // ["anchor"] S03 (1,0)
  Text Kind;        // ["kind"] S03 (2,0), e.g. "EPI"
  EdiDate Start;    // ["start"] DTM 194
  EdiDate End;      // ["end"] DTM 206
  Text HeaderType;  // ["headertype"] the group kind letter of Kind, else Kind
  friend bool operator==(const MedicalGroupHeader&, const MedicalGroupHeader&) = default;
};

// One coded entry of an episode or indicator. JSON keys in brackets. Texts
// refer into the arena the entry was parsed into.
struct MedicalGroupLeaf {
  Text Title;          // ["title"] CIN (2,3)
  Text Description;    // ["description"] the free text of all FTX
  Text ICPC;           // ["icpc"] CINICPCValue
  Text IndicatorKind;  // ["indicator_kind"] CIN (1,0)
  friend bool operator==(const MedicalGroupLeaf&, const MedicalGroupLeaf&) = default;
};

// The head of one S03 group, its texts kept in arena. Never fails.
MedicalGroupHeader ParseMedicalGroupHeaderLeaf(const structure::SegmentGroup& group, TextArena& arena);

// The entry of one S04 group, its texts kept in arena. Never fails.
MedicalGroupLeaf ParseMedicalGroupLeaf(const structure::SegmentGroup& group, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::MedicalGroupHeader> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<deconstruct::MedicalGroupLeaf> {
  static const platform::Type* Get();
};
