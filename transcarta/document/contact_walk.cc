#include "transcarta/document/contact_walk.h"

#include <iterator>
#include <utility>
#include <vector>

#include "deconstruct/journal.h"
#include "deconstruct/prescription_leaf.h"
#include "platform/ascii.h"
#include "transcarta/document/medication_filing.h"

namespace document {
namespace {

enum class ReadAs { kLine, kMeasurement, kPrescription };

// The nested groups of a contact, in the order they must come. Each row's
// stop tag is the next row's group, so a group ends where the next kind
// begins even when the description admits that kind inside it.
struct JournalRow {
  std::string_view group;
  std::string_view stop;
  ReadAs as;
};
constexpr JournalRow kJournalRows[] = {
    {"S07", "S08", ReadAs::kLine}, {"S08", "S09", ReadAs::kMeasurement}, {"S09", "S10", ReadAs::kLine},
    {"S10", "S11", ReadAs::kLine}, {"S11", "", ReadAs::kPrescription},
};

// "overig" in any letter case, as lowering it rune by rune decides: ASCII
// letters, and the capital I with a dot above (U+0130), the one other rune
// that lowers to one of its letters.
bool IsOverig(std::string_view kind) {
  constexpr std::string_view kOverig = "overig";
  constexpr std::string_view kDottedCapitalI = "\xC4\xB0";
  size_t at = 0;
  for (char want : kOverig) {
    if (at < kind.size() && platform::AsciiLower(kind[at]) == want) {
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

void DocumentFiling::Prescription(MedicationPrescription prescription, const deconstruct::EdiDate& journal_date) {
  AddMedication(doc_, std::move(prescription), journal_date, fold_medication_);
}

void DocumentFiling::Entry(JournalEntry entry) { doc_.Journal.push_back(std::move(entry)); }

util::Error WalkContacts(structure::Walker& walker, const Document& doc, deconstruct::TextArena& texts,
                         ContactFiling& filing, const std::function<bool()>& at_boundary) {
  // A contact's lines and measurements are gathered here, then copied into
  // its entry at their exact size: records are large and many.
  std::vector<deconstruct::JournalLine> lines;
  std::vector<deconstruct::Measurement> results;
  for (;;) {
    if (at_boundary && at_boundary()) return {};
    // The head ends where its first journal line begins.
    auto [g, err] = walker.GrabSegmentGroup(kContactTag, "S07");
    if (err == structure::ErrMissingSegmentGroup) return {};
    if (err) return err;
    deconstruct::JournalHeader head = deconstruct::ParseJournalHeaderLeaf(g.group, texts);
    if (IsOverig(head.Kind)) head.Kind = {};

    JournalEntry entry;
    entry.AuthorName = doc.GetPractitionerName(head.Practitioner);
    entry.Author = head.Practitioner;
    entry.Kind = head.Kind;
    entry.Date = head.JournalDate;

    for (const JournalRow& row : kJournalRows) {
      for (;;) {
        auto [n, nerr] = walker.GrabSegmentGroup(row.group, row.stop);
        if (nerr == structure::ErrMissingSegmentGroup) break;
        if (nerr) return nerr;
        switch (row.as) {
          case ReadAs::kMeasurement:
            results.push_back(deconstruct::ParseMeasurementLeaf(n.group, texts));
            break;
          case ReadAs::kPrescription:
            filing.Prescription(
                MedicationPrescriptionFromLeaf(deconstruct::ParseMedicationPrescriptionLeaf(n.group, texts)),
                entry.Date);
            break;
          case ReadAs::kLine: {
            deconstruct::JournalLine line = deconstruct::ParseJournalLineLeaf(n.group, row.group, texts);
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
    filing.Entry(std::move(entry));
  }
}

}  // namespace document
