// The Document: the whole message as the template sees it, and its assembly
// from the structure walker in five steps that follow the message from front
// to back (preamble, practitioners, patient, medical data, contacts).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deconstruct/edi_date.h"
#include "deconstruct/patient.h"
#include "deconstruct/practitioner.h"
#include "structure/walker.h"
#include "platform/time.h"
#include "platform/time_value.h"
#include "platform/value.h"
#include "transcarta/document/chunked_list.h"
#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"
#include "util/error.h"

namespace document {

// The medication index: a medication name to the head of that name.
using MedicationIndex = std::unordered_map<std::string, MedicationPrescription*>;
// Anchors of the episodes and indicators that were filed.
using EpisodeSet = std::unordered_map<std::string, bool>;

// The whole message. Owns every record in it, including every
// MedicationPrescription that Medication, MedicationMap and the fold lists
// refer to. Movable (the references stay valid), not copyable.
struct Document {
  structure::Walker* parser_ = nullptr;      // the walker it is read from; hidden from templates
  std::string Encoding;                   // "ASCII", "ISO-8859-1" or "UTF-8"
  std::string HIS;                        // the sending system (RFF HIS of BGM)
  platform::Time Created;                 // DTM 137 of BGM, else the time of the run
  deconstruct::Practitioner GP;           // the general practitioner
  deconstruct::Practitioner Pharmacy;     // the pharmacy
  std::vector<deconstruct::Practitioner> Practitioners;  // the other parties, in message order
  deconstruct::Patient Patient;
  std::string Memo;                       // the patient's memo
  EpisodeSet EpisodeActive;               // true for the anchor of every filed group
  MedicalGroups Episodes;                 // kinds EPI and PRO, sorted
  MedicalGroups Indicators;               // every other kind, sorted
  MedicationPrescriptions Medication;     // the medication list, sorted
  MedicationIndex MedicationMap;          // filled only when folding
  JournalEntries Journal;                 // the contacts, sorted
  std::map<std::string, platform::Value> Extra;  // the template's extra values; left empty here
  deconstruct::Practitioner Sender;       // party function MS
  deconstruct::Practitioner Recipient;    // party function MR

  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Moves the walker to the top-level UNH node, collects UNH and BGM, reads
  // HIS, switches the reader's Latin-1 conversion off for "TETRAHIS" under
  // "ISO-8859-1", and sets Created (warning "No creation time: %v" when DTM
  // 137 cannot be read), then warns "Creation: %v". Walker errors pass up.
  util::Error ParsePreamble(structure::Walker& p);
  // Reads every S01 group and places it by its party function: MS Sender, MR
  // Recipient, the first GP and pharmacy with an anchor GP and Pharmacy,
  // everything else appended to Practitioners.
  util::Error ParsePractitioners(structure::Walker& p);
  // Reads the S02 group (ending at S03); a missing group is an error.
  util::Error ParsePatient(structure::Walker& p);
  // Reads every S03 head and its S04 entries into Episodes or Indicators,
  // then sorts both.
  util::Error ParseMedicalData(structure::Walker& p);
  // Reads every S06 contact with its nested S07..S11 groups into Journal and
  // the medication list, then sorts the journal, the medication list and
  // each fold.
  util::Error ParseContact(structure::Walker& p, bool foldableExtraMedication);

  // The Name of the first of GP, Pharmacy and Practitioners (in that order)
  // whose Anchor is s; s itself when none is.
  std::string GetPractitionerName(std::string_view s) const;

  // Reads the S04 entries of the head mgh, filing each combination.
  util::Error parseCIMDGroup(structure::Walker& p, const deconstruct::MedicalGroupHeader& mgh);
  // Files a new prescription: gives it journalDate when it has no start date,
  // then, folding on and its name known, folds it under the head (which takes
  // over its dates, instructions, quantity and chronic flag when it is newer);
  // otherwise appends it to Medication (and, folding on, indexes it and puts
  // a copy of it first in its own Fold).
  void addMedication(MedicationPrescription prescription, const deconstruct::EdiDate& journalDate,
                     bool foldableExtraMedication);

 private:
  // Owner of every prescription; its chunks keep addresses stable as it
  // grows.
  ChunkedList<MedicationPrescription> prescriptions_;
  MedicationPrescription* own(MedicationPrescription mp);
};

// What NewDocument gives: the Document (partly filled on failure, to be
// discarded) and the first error of its steps (empty on success).
struct NewDocumentResult {
  Document doc;
  util::Error err;
};

// Assembles the Document from p, which must stand at the root with the
// segment after UNB current: ParsePreamble, ParsePractitioners, ParsePatient,
// ParseMedicalData and ParseContact in this order; the first error ends the
// assembly and is returned unchanged.
NewDocumentResult NewDocument(structure::Walker& p, std::string_view encoding, bool foldableExtraMedication);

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
