// Episodes and indicators as the page shows them: one MedicalGroup per entry
// (S04) of a head (S03), and the ordered list that holds them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"

namespace document {

// One episode or indicator entry, its texts in the Document's arena. Field
// names are the JSON keys.
struct MedicalGroup {
  deconstruct::Text Anchor;       // the head's anchor, which journal lines point to
  int SortPriority = 0;           // 100 problem, 50 episode, 0 anything else
  deconstruct::EdiDate Date;      // the head's start (DTM 194)
  deconstruct::EdiDate EndDate;   // the head's end (DTM 206)
  deconstruct::Text Type;         // "E+", "E", "A" or the head's one-letter class
  deconstruct::Text Title;        // the entry's title
  deconstruct::Text Description;  // the entry's free text; empty when it equals Title
  deconstruct::Text ICPC;         // the entry's ICPC code

  friend bool operator==(const MedicalGroup&, const MedicalGroup&) = default;
};

// An ordered list of MedicalGroup values; sortable by importance, then newest
// start first (see sort.h).
struct MedicalGroups : std::vector<MedicalGroup> {
  using std::vector<MedicalGroup>::vector;

  std::size_t Len() const { return size(); }
  // True when entry i stands before entry j: the higher SortPriority first;
  // with equal priorities, the greater text form of Date first. Takes the
  // dates' text forms afresh (an unreadable date warns at every call).
  bool Less(std::size_t i, std::size_t j) const;
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
};

}  // namespace document

template <>
struct platform::Describe<document::MedicalGroup> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<document::MedicalGroups> {
  static const platform::Type* Get();
};
