#include "transcarta/document/assembly.h"

#include <iterator>
#include <utility>
#include <vector>

#include "deconstruct/field_value.h"
#include "deconstruct/prescription_leaf.h"
#include "platform/warn.h"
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
constexpr JournalRow kJournalRows[] = {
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

// One assembly: the walker it reads and the Document it fills.
class Assembler {
 public:
  Assembler(structure::Walker& walker, Document& doc, bool fold_medication)
      : walker_(walker), doc_(doc), fold_medication_(fold_medication) {}

  util::Error Preamble();
  util::Error Practitioners();
  util::Error Patient();
  util::Error MedicalData();
  util::Error Contacts();

 private:
  // Reads the CIMD group of the head mgh: its S04 entries, the coded
  // clinical-information entries (a CIN segment with ICPC code and title,
  // dates and free text each), filing each combined with the head.
  util::Error MedicalEntries(const deconstruct::MedicalGroupHeader& mgh);

  structure::Walker& walker_;
  Document& doc_;
  bool fold_medication_;
};

util::Error Assembler::Preamble() {
  // The position is still the root, so only top-level nodes are searched.
  if (util::Error err = walker_.StartAt("UNH")) return err;
  if (auto unh = walker_.GrabSegmentGroup("UNH", ""); unh.err) return unh.err;
  auto [bgm, err] = walker_.GrabSegmentGroup("BGM", "");
  if (err) return err;

  doc_.HIS = deconstruct::RFFByType(bgm.group.Get("RFF"), "HIS");
  // This system sends Latin-1 bytes it has already converted: from the next
  // segment read on, values are kept as they arrive.
  if (doc_.HIS == "TETRAHIS" && doc_.Encoding == "ISO-8859-1") walker_.SetLatin1Conversion(false);

  auto created = deconstruct::DTMFindByUsage(bgm.group.Get("DTM"), "137").Time();
  if (created.err) {
    platform::Warn("No creation time: %v", {platform::Value::String(created.err.Text())});
    doc_.Created = platform::Time::Now();
  } else {
    doc_.Created = created.value;
  }
  platform::Warn("Creation: %v", {platform::Value::OwnedString(doc_.Created.String())});
  return {};
}

util::Error Assembler::Practitioners() {
  doc_.GP.Function = "Huisarts";
  for (;;) {
    auto [g, err] = walker_.GrabSegmentGroup("S01", "");
    if (err == structure::ErrMissingSegmentGroup) return {};
    if (err) return err;
    deconstruct::Practitioner pr = deconstruct::ParsePractitionerLeaf(g.group);
    if (pr.FuncType == "MS") {
      doc_.Sender = std::move(pr);
    } else if (pr.FuncType == "MR") {
      doc_.Recipient = std::move(pr);
    } else if (pr.FuncType == "GP" && doc_.GP.Anchor.empty()) {
      doc_.GP = std::move(pr);
    } else if (pr.FuncType == "PH" && doc_.Pharmacy.Anchor.empty()) {
      doc_.Pharmacy = std::move(pr);
    } else {
      doc_.Practitioners.push_back(std::move(pr));
    }
  }
}

util::Error Assembler::Patient() {
  // The patient group ends where the medical data begins, even when the
  // description admits S03 inside S02.
  auto [g, err] = walker_.GrabSegmentGroup("S02", "S03");
  if (err) return err;
  deconstruct::PatientLeaf leaf = deconstruct::ParsePatientLeaf(g.group, doc_.Texts());
  doc_.Patient = std::move(leaf.Patient);
  doc_.Memo = std::move(leaf.Memo);
  return {};
}

util::Error Assembler::MedicalData() {
  for (;;) {
    // The head ends where its first entry begins.
    auto [g, err] = walker_.GrabSegmentGroup("S03", "S04");
    if (err == structure::ErrMissingSegmentGroup) break;
    if (err) return err;
    deconstruct::MedicalGroupHeader mgh = deconstruct::ParseMedicalGroupHeaderLeaf(g.group);
    if (util::Error entries_err = MedicalEntries(mgh)) return entries_err;
  }
  Sort(doc_.Episodes);
  Sort(doc_.Indicators);
  return {};
}

util::Error Assembler::MedicalEntries(const deconstruct::MedicalGroupHeader& mgh) {
  MedicalGroups& list = IsEpisodeKind(mgh.Kind) ? doc_.Episodes : doc_.Indicators;
  for (;;) {
    auto [g, err] = walker_.GrabSegmentGroup("S04", "");
    if (err == structure::ErrMissingSegmentGroup) return {};
    if (err) return err;
    MedicalGroup mg = CompositeMedicalGroup(mgh, deconstruct::ParseMedicalGroupLeaf(g.group), doc_.Texts());
    doc_.EpisodeActive[std::string(mg.Anchor.view())] = true;
    list.push_back(std::move(mg));
  }
}

util::Error Assembler::Contacts() {
  // A contact's lines and measurements are gathered here, then copied into
  // its entry at their exact size: records are large and many.
  std::vector<deconstruct::JournalLine> lines;
  std::vector<deconstruct::Measurement> results;
  for (;;) {
    // The head ends where its first journal line begins.
    auto [g, err] = walker_.GrabSegmentGroup("S06", "S07");
    if (err == structure::ErrMissingSegmentGroup) break;
    if (err) return err;
    deconstruct::JournalHeader head = deconstruct::ParseJournalHeaderLeaf(g.group);
    if (IsOverig(head.Kind)) head.Kind.clear();

    deconstruct::TextArena& texts = doc_.Texts();
    JournalEntry entry;
    entry.AuthorName = texts.Add(doc_.GetPractitionerName(head.Practitioner));
    entry.Author = texts.Add(head.Practitioner);
    entry.Kind = texts.Add(head.Kind);
    entry.Date = deconstruct::StoredDate::From(head.JournalDate, texts);

    for (const JournalRow& row : kJournalRows) {
      for (;;) {
        auto [n, nerr] = walker_.GrabSegmentGroup(row.group, row.stop);
        if (nerr == structure::ErrMissingSegmentGroup) break;
        if (nerr) return nerr;
        switch (row.as) {
          case ReadAs::Measurement:
            results.push_back(deconstruct::ParseMeasurementLeaf(n.group, texts));
            break;
          case ReadAs::Prescription:
            AddMedication(doc_,
                          MedicationPrescriptionFromLeaf(deconstruct::ParseMedicationPrescriptionLeaf(n.group, texts)),
                          entry.Date, fold_medication_);
            break;
          case ReadAs::Line: {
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
    doc_.Journal.push_back(std::move(entry));
  }
  Sort(doc_.Journal);
  Sort(doc_.Medication);
  for (MedicationPrescription* mp : doc_.Medication) Sort(mp->Fold);
  return {};
}

}  // namespace

util::Result<Document> Assemble(structure::Walker& walker, std::string_view encoding, bool fold_medication) {
  util::Result<Document> r;
  r.value.Encoding = std::string(encoding);
  Assembler a(walker, r.value, fold_medication);
  if ((r.err = a.Preamble())) return r;
  if ((r.err = a.Practitioners())) return r;
  if ((r.err = a.Patient())) return r;
  if ((r.err = a.MedicalData())) return r;
  r.err = a.Contacts();
  return r;
}

void AddMedication(Document& doc, MedicationPrescription prescription, const deconstruct::StoredDate& journal_date,
                   bool fold_medication) {
  if (prescription.StartDate.String().empty()) prescription.StartDate = journal_date;

  if (fold_medication) {
    auto it = doc.MedicationMap.find(prescription.Recipe.view());
    if (it != doc.MedicationMap.end()) {
      MedicationPrescription* head = it->second;
      MedicationPrescription* folded = doc.Keep(std::move(prescription));
      head->Fold.push_back(folded);
      std::string start = folded->StartDate.String();
      std::string head_start = head->StartDate.String();
      bool newer = start > head_start ||
                   (start == head_start && folded->EndDate.String() >= head->EndDate.String());
      if (newer) {
        // The head shows the latest dosage; what identifies the medication
        // stays as its first prescription had it.
        head->StartDate = folded->StartDate;
        head->EndDate = folded->EndDate;
        head->Instructions = folded->Instructions;
        head->Quantity = folded->Quantity;
        head->Chronic = folded->Chronic;
      }
      return;
    }
  }

  MedicationPrescription* entry = doc.Keep(std::move(prescription));
  doc.Medication.push_back(entry);
  if (fold_medication) {
    doc.MedicationMap.emplace(entry->Recipe.view(), entry);
    // The fold keeps the first prescription as it arrived, while the head
    // may take over later values.
    MedicationPrescription first = *entry;
    first.Fold.clear();
    entry->Fold.push_back(doc.Keep(std::move(first)));
  }
}

bool IsEpisodeKind(const std::string& kind) { return kind == "EPI" || kind == "PRO"; }

MedicalGroup CompositeMedicalGroup(const deconstruct::MedicalGroupHeader& mgh, const deconstruct::MedicalGroupLeaf& mgl,
                                   deconstruct::TextArena& texts) {
  MedicalGroup g;
  g.Anchor = texts.Add(mgh.Anchor);
  g.Date = deconstruct::StoredDate::From(mgh.Start, texts);
  g.EndDate = deconstruct::StoredDate::From(mgh.End, texts);
  g.Title = texts.Add(mgl.Title);
  if (mgl.Description != mgl.Title) g.Description = texts.Add(mgl.Description);
  g.ICPC = texts.Add(mgl.ICPC);
  if (mgh.Kind == "EPI") {
    g.Type = texts.Add("E");
    g.SortPriority = 50;
  } else if (mgh.Kind == "PRO") {
    g.Type = texts.Add("E+");
    g.SortPriority = 100;
  } else if (mgl.IndicatorKind == "MED" || mgl.IndicatorKind == "GRA" || mgl.IndicatorKind == "STA") {
    g.Type = texts.Add("A");
  } else {
    g.Type = texts.Add(mgh.HeaderType);
  }
  return g;
}

}  // namespace document
