// The leaves of contacts: the S06 head, its journal lines and measurements.
#pragma once

#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "structure/segment_group.h"

namespace deconstruct {

// The head of a contact. JSON keys in brackets. The head, its lines and its
// measurements keep their texts in an arena (texts refer into it).
struct JournalHeader {
  Text Kind;            // ["kind"] S06 (2,3)
  EdiDate JournalDate;  // ["journal_date"] DTM 193
  Text Practitioner;    // ["practitioner"] RFF G1: the author's anchor
  friend bool operator==(const JournalHeader&, const JournalHeader&) = default;
};

// One line of a contact's journal. Fields as templates and JSON see them,
// with their JSON keys in brackets, in this order. Kind ["kind"], first, and
// Medication ["medication"], last, are always the empty text and false: they
// are not stored, and the record's description shows them.
struct JournalLine {
  deconstruct::Text SOEP;     // ["soep"] (2,0) of the group's own first segment
  deconstruct::Text Text;     // ["text"] the free text of all FTX
  deconstruct::Text Episode;  // ["episode"] RFF G3: an episode's or indicator's anchor
  friend bool operator==(const JournalLine&, const JournalLine&) = default;
};

// One measurement of a contact. JSON keys in brackets.
struct Measurement {
  Text Kind;            // ["kind"] INV (2,3) less a trailing " ("
  Text Identification;  // ["identification"] the normal-range word of RSL (5,0), else the code
  Text Result;          // ["result"] RSL (2,0), one space, RSL (4,3)
  Text Description;     // ["description"] the free text of all FTX
  Text Episode;         // ["episode"] RFF G3
  friend bool operator==(const Measurement&, const Measurement&) = default;
};

// The head of one S06 group, its texts kept in arena. Never fails.
JournalHeader ParseJournalHeaderLeaf(const structure::SegmentGroup& group, TextArena& arena);

// The journal line of one S07, S09 or S10 group, its texts kept in arena;
// soep is the group's name, the tag of its own first segment. Never fails.
JournalLine ParseJournalLineLeaf(const structure::SegmentGroup& group, std::string_view soep, TextArena& arena);

// The measurement of one S08 group, its texts kept in arena. Never fails.
Measurement ParseMeasurementLeaf(const structure::SegmentGroup& group, TextArena& arena);

}  // namespace deconstruct

// The records as the template engine, value printing and the JSON writer see them.
template <>
struct platform::Describe<deconstruct::JournalHeader> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<deconstruct::JournalLine> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<deconstruct::Measurement> {
  static const platform::Type* Get();
};
