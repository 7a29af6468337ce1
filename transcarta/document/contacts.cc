// The fifth step of the assembly: contacts, their journal lines and
// measurements, and the prescriptions they carry.
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "deconstruct/prescription_leaf.h"
#include "transcarta/document/document.h"
#include "transcarta/document/sort.h"

namespace document {
namespace {

enum class ReadAs { Line, Measurement, Prescription };

// The nested groups of a contact, in the order they must come. Each row's
// stop tag is the next row's group, so a group ends where the next kind
// begins even when the description admits that kind inside it.
struct JournalRow {
  std::string_view group;
  std::string_view stop;
  ReadAs as;
};
constexpr JournalRow journals[] = {
    {"S07", "S08", ReadAs::Line},
    {"S08", "S09", ReadAs::Measurement},
    {"S09", "S10", ReadAs::Line},
    {"S10", "S11", ReadAs::Line},
    {"S11", "", ReadAs::Prescription},
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "overig" in any letter case, as lowering it rune by rune decides: ASCII
// letters, and the capital I with a dot above (U+0130), the one other rune
// that lowers to one of its letters.
bool IsOverig(std::string_view kind) {
  constexpr std::string_view kOverig = "overig";
  constexpr std::string_view kDottedCapitalI = "\xC4\xB0";
  size_t at = 0;
  for (char want : kOverig) {
    if (at < kind.size() && AsciiLower(kind[at]) == want) {
      at += 1;
    } else if (want == 'i' && kind.substr(at, 2) == kDottedCapitalI) {
      at += 2;
    } else {
      return false;
    }
  }
  return at == kind.size();
}

}  // namespace

util::Error Document::ParseContact(structure::Walker& p, bool foldableExtraMedication) {
  // A contact's lines and measurements are gathered here, then copied into
  // its entry at their exact size: records are large and many.
  std::vector<deconstruct::JournalLine> lines;
  std::vector<deconstruct::Measurement> results;
  for (;;) {
    // The head ends where its first journal line begins.
    auto g = p.GrabSegmentGroup("S06", "S07");
    if (g.err == structure::ErrMissingSegmentGroup) break;
    if (g.err) return g.err;
    deconstruct::JournalHeader head = deconstruct::ParseJournalHeaderLeaf(g.group);
    if (IsOverig(head.Kind)) head.Kind.clear();

    JournalEntry entry;
    entry.AuthorName = GetPractitionerName(head.Practitioner);
    entry.Author = std::move(head.Practitioner);
    entry.Kind = std::move(head.Kind);
    entry.Date = std::move(head.JournalDate);

    for (const JournalRow& row : journals) {
      for (;;) {
        auto n = p.GrabSegmentGroup(row.group, row.stop);
        if (n.err == structure::ErrMissingSegmentGroup) break;
        if (n.err) return n.err;
        switch (row.as) {
          case ReadAs::Measurement:
            results.push_back(deconstruct::ParseMeasurementLeaf(n.group));
            break;
          case ReadAs::Prescription:
            addMedication(MedicationPrescriptionFromLeaf(deconstruct::ParseMedicationPrescriptionLeaf(n.group)),
                          entry.Date, foldableExtraMedication);
            break;
          case ReadAs::Line: {
            deconstruct::JournalLine line = deconstruct::ParseJournalLineLeaf(n.group, row.group);
            if (!line.Text.empty()) lines.push_back(std::move(line));
            break;
          }
        }
      }
    }
    if (lines.empty() && results.empty()) continue;
    entry.Lines.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    entry.Results.assign(std::make_move_iterator(results.begin()), std::make_move_iterator(results.end()));
    lines.clear();
    results.clear();
    Journal.push_back(std::move(entry));
  }
  Sort(Journal);
  Sort(Medication);
  for (MedicationPrescription* mp : Medication) Sort(mp->Fold);
  return {};
}

}  // namespace document
