// Contacts as the page shows them: one JournalEntry per S06 group that has a
// journal line with text or a measurement, and the ordered list that holds
// them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "deconstruct/edi_date.h"
#include "deconstruct/journal.h"
#include "deconstruct/text_arena.h"
#include "platform/value.h"
#include "transcarta/document/chunked_list.h"

namespace document {

// One contact, its texts in the Document's arena. Field names are the JSON
// keys; empty lists are written as null.
struct JournalEntry {
  deconstruct::Text Author;                       // the author's anchor (RFF G1)
  deconstruct::Text AuthorName;                   // the author's name, or the anchor
  deconstruct::Text Kind;                         // the contact kind; empty for "overig"
  deconstruct::EdiDate Date;                      // the contact's date (DTM 193)
  std::vector<deconstruct::JournalLine> Lines;    // the lines with text, in message order
  std::vector<deconstruct::Measurement> Results;  // the measurements, in message order

  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// An ordered list of JournalEntry values; sortable newest contact first (see
// sort.h). Stored in chunks: a record holds many contacts, and a growing
// vector of them would at times hold the list twice over.
struct JournalEntries : ChunkedList<JournalEntry> {
  using ChunkedList<JournalEntry>::ChunkedList;

  std::size_t Len() const { return size(); }
  // True when the text form of Date at i is greater than at j. Takes the
  // dates' text forms afresh (an unreadable date warns at every call).
  bool Less(std::size_t i, std::size_t j) const;
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
};

}  // namespace document

template <>
struct platform::Describe<document::JournalEntry> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<document::JournalEntries> {
  static const platform::Type* Get();
};
