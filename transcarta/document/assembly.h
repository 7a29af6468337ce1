// The Document's assembly from the structure walker, in five steps that
// follow the message from front to back: preamble, practitioners, patient,
// medical data, contacts.
#pragma once

#include <string>
#include <string_view>

#include "deconstruct/edi_date.h"
#include "deconstruct/medical_data_leaves.h"
#include "deconstruct/text_arena.h"
#include "structure/walker.h"
#include "transcarta/document/contacts_on_workers.h"
#include "transcarta/document/document.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"
#include "util/result.h"

namespace document {

// Assembles the Document from walker, which must stand at the root with the
// segment after UNB current; encoding ("ASCII", "ISO-8859-1" or "UTF-8") is
// the character set UNB chose, fold_medication the -fold-medication option.
// The steps, in order:
//  1. Preamble: moves the walker to the top-level UNH node, collects UNH and
//     BGM, reads HIS, switches the walker's Latin-1 conversion off for
//     "TETRAHIS" under "ISO-8859-1", and sets Created (warning "No creation
//     time: %v" when DTM 137 cannot be read), then warns "Creation: %v".
//  2. Practitioners: every S01 group, placed by its party function: MS
//     Sender, MR Recipient, the first GP and pharmacy with an anchor GP and
//     Pharmacy, everything else appended to Practitioners.
//  3. Patient: the S02 group (ending at S03); a missing group is an error.
//  4. Medical data: every S03 head and its S04 entries into Episodes or
//     Indicators, then both sorted.
//  5. Contacts: every S06 contact with its nested S07..S11 groups into
//     Journal and the medication list, then the journal, the medication list
//     and each fold sorted.
// The first error (a walker or read error) ends the assembly and is returned
// unchanged, with the Document as far as it was filled (to be discarded).
// With on_workers, and when the walker's reader reads a file that can be
// read again (edi::ByteSource::Rereadable), step 5 reads the contacts on
// worker threads where it can (contacts_on_workers.h), to the same effect,
// and the lists are sorted on as many workers; walker is then left where
// WalkContactsOnWorkers says. Otherwise walker is left at the first segment
// after the contacts, which it has not collected.
util::Result<Document> Assemble(structure::Walker& walker, std::string_view encoding, bool fold_medication,
                                const ContactsOnWorkers* on_workers = nullptr);

// Whether a head's entries are episodes (kind exactly "EPI" or "PRO") rather
// than indicators.
bool IsEpisodeKind(std::string_view kind);

// Combines a head and one of its entries: anchor and dates of the head; title,
// description (emptied when equal to the title) and ICPC of the entry; Type
// and SortPriority by the head's kind, then the entry's CIN qualifier:
// EPI -> "E"/50, PRO -> "E+"/100, MED/GRA/STA -> "A"/0, else HeaderType/0.
// The group shares the texts of mgh and mgl, which must be held by texts
// (or outlive it); the fixed Type words are kept in texts.
MedicalGroup CompositeMedicalGroup(const deconstruct::MedicalGroupHeader& mgh, const deconstruct::MedicalGroupLeaf& mgl,
                                   deconstruct::TextArena& texts);

}  // namespace document
