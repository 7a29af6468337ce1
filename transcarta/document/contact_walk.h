// The walk over the contacts of a message: each S06 contact with its nested
// S07..S11 groups, read into journal entries and prescriptions.
#pragma once

#include <functional>

#include "deconstruct/edi_date.h"
#include "deconstruct/text_arena.h"
#include "structure/walker.h"
#include "transcarta/document/document.h"
#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medication_prescription.h"
#include "util/error.h"

namespace document {

// The tag of a contact's group.
inline constexpr std::string_view kContactTag = "S06";

// Where a walk over contacts files what it reads, in message order.
class ContactFiling {
 public:
  virtual ~ContactFiling() = default;
  // A prescription of the contact dated journal_date, as soon as it is read.
  virtual void Prescription(MedicationPrescription prescription, const deconstruct::EdiDate& journal_date) = 0;
  // A contact with a journal line or a measurement, once it is complete.
  virtual void Entry(JournalEntry entry) = 0;
};

// Files into doc itself: each prescription by AddMedication.
class DocumentFiling final : public ContactFiling {
 public:
  DocumentFiling(Document& doc, bool fold_medication) : doc_(doc), fold_medication_(fold_medication) {}
  void Prescription(MedicationPrescription prescription, const deconstruct::EdiDate& journal_date) override;
  void Entry(JournalEntry entry) override;

 private:
  Document& doc_;
  bool fold_medication_;
};

// Reads contacts from walker, their texts kept in texts and their authors
// named by doc, until the current segment begins no contact (the end of the
// contacts: no error) or a request fails (its error). at_boundary, when
// given, is asked before each contact: true ends the walk there, with no
// error, because another walk takes over from that segment.
util::Error WalkContacts(structure::Walker& walker, const Document& doc, deconstruct::TextArena& texts,
                         ContactFiling& filing, const std::function<bool()>& at_boundary = {});

}  // namespace document
