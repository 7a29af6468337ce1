// The Document: the whole message as the template sees it, a plain record.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deconstruct/edi_date.h"
#include "deconstruct/patient.h"
#include "deconstruct/practitioner.h"
#include "deconstruct/text_arena.h"
#include "platform/time.h"
#include "platform/time_value.h"
#include "platform/value.h"
#include "transcarta/document/chunked_list.h"
#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"

namespace document {

// The medication index: a medication name to the head of that name.
// Keys are views of the heads' Recipe texts.
using MedicationIndex = std::unordered_map<std::string_view, MedicationPrescription*>;
// Anchors of the episodes and indicators that were filed.
// Keys are views of the groups' Anchor texts.
using EpisodeSet = std::unordered_map<std::string_view, bool>;

// The whole message, as the template reads it; assembled by Assemble
// (assembly.h). Owns every record in it, including every
// MedicationPrescription that Medication, MedicationMap and the fold lists
// refer to. Movable (the references stay valid), not copyable. The field
// names are the names templates use. Every text of the Document and its
// records is a Text in its arena (Texts()).
struct Document {
  deconstruct::Text Encoding;                            // "ASCII", "ISO-8859-1" or "UTF-8"
  deconstruct::Text HIS;                                 // the sending system (RFF HIS of BGM)
  platform::Time Created;                                // DTM 137 of BGM, else the time of the run
  deconstruct::Practitioner GP;                          // the general practitioner
  deconstruct::Practitioner Pharmacy;                    // the pharmacy
  std::vector<deconstruct::Practitioner> Practitioners;  // the other parties, in message order
  deconstruct::Patient Patient;
  deconstruct::Text Memo;                        // the patient's memo
  EpisodeSet EpisodeActive;                      // true for the anchor of every filed group
  MedicalGroups Episodes;                        // kinds EPI and PRO, sorted
  MedicalGroups Indicators;                      // every other kind, sorted
  MedicationPrescriptions Medication;            // the medication list, sorted
  MedicationIndex MedicationMap;                 // filled only when folding
  JournalEntries Journal;                        // the contacts, sorted
  std::map<std::string, platform::Value> Extra;  // the template's extra values; filled by the run
  deconstruct::Practitioner Sender;              // party function MS
  deconstruct::Practitioner Recipient;           // party function MR

  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The Name of the first of GP, Pharmacy and Practitioners (in that order)
  // whose Anchor is s; s itself when none is. The Text form gives a text of
  // the same arena as s and the Document's: an author's name is not copied.
  deconstruct::Text GetPractitionerName(deconstruct::Text s) const;
  std::string_view GetPractitionerName(std::string_view s) const;

  // Takes mp into the Document's keeping; the address stays valid for the
  // Document's life, moves included.
  MedicationPrescription* Keep(MedicationPrescription mp);

  // The arena of the records' texts: every Text in the Document refers into
  // it. Moving the Document keeps them valid.
  deconstruct::TextArena& Texts() { return texts_; }

 private:
  deconstruct::TextArena texts_;
  // Owner of every prescription; its chunks keep addresses stable as it
  // grows.
  ChunkedList<MedicationPrescription> prescriptions_;
};

}  // namespace document

template <>
struct platform::Describe<document::EpisodeSet> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<document::MedicationIndex> {
  static const platform::Type* Get();
};
template <>
struct platform::Describe<document::Document> {
  static const platform::Type* Get();
};
