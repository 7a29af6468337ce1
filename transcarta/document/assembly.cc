#include "transcarta/document/assembly.h"

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "deconstruct/field_value.h"
#include "deconstruct/prescription_leaf.h"
#include "edi/byte_source.h"
#include "edi/segment_reader.h"
#include "platform/warn.h"
#include "transcarta/document/contact_walk.h"
#include "transcarta/document/sort.h"

namespace document {
namespace {

// One assembly: the walker it reads and the Document it fills.
class Assembler {
 public:
  Assembler(structure::Walker& walker, Document& doc, bool fold_medication, const ContactsOnWorkers* on_workers)
      : walker_(walker), doc_(doc), fold_medication_(fold_medication), on_workers_(on_workers) {}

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
  // Null: the contacts are walked without workers.
  const ContactsOnWorkers* on_workers_;
};

util::Error Assembler::Preamble() {
  // The position is still the root, so only top-level nodes are searched.
  if (util::Error err = walker_.StartAt("UNH")) return err;
  if (auto unh = walker_.GrabSegmentGroup("UNH", ""); unh.err) return unh.err;
  auto [bgm, err] = walker_.GrabSegmentGroup("BGM", "");
  if (err) return err;

  doc_.HIS = doc_.Texts().Add(deconstruct::RFFByType(bgm.group.Get("RFF"), "HIS"));
  // This system sends Latin-1 bytes it has already converted: from the next
  // segment read on, values are kept as they arrive.
  if (doc_.HIS == "TETRAHIS" && doc_.Encoding == "ISO-8859-1") walker_.SetLatin1Conversion(false);

  auto created = deconstruct::DTMFindByUsage(bgm.group.Get("DTM"), "137", doc_.Texts()).Time();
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
  doc_.GP.Function = doc_.Texts().Add("Huisarts");
  for (;;) {
    auto [g, err] = walker_.GrabSegmentGroup("S01", "");
    if (err == structure::ErrMissingSegmentGroup) return {};
    if (err) return err;
    deconstruct::Practitioner pr = deconstruct::ParsePractitionerLeaf(g.group, doc_.Texts());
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
  doc_.Memo = leaf.Memo;
  return {};
}

util::Error Assembler::MedicalData() {
  for (;;) {
    // The head ends where its first entry begins.
    auto [g, err] = walker_.GrabSegmentGroup("S03", "S04");
    if (err == structure::ErrMissingSegmentGroup) break;
    if (err) return err;
    deconstruct::MedicalGroupHeader mgh = deconstruct::ParseMedicalGroupHeaderLeaf(g.group, doc_.Texts());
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
    MedicalGroup mg =
        CompositeMedicalGroup(mgh, deconstruct::ParseMedicalGroupLeaf(g.group, doc_.Texts()), doc_.Texts());
    doc_.EpisodeActive[mg.Anchor.view()] = true;
    list.push_back(std::move(mg));
  }
}

util::Error Assembler::Contacts() {
  // Workers take part only when the input can be read again, from its
  // file: a pipe's contacts are read, and sorted, on this thread.
  std::optional<edi::RereadableFile> input;
  if (on_workers_ != nullptr) input = walker_.reader().source().Rereadable();
  DocumentFiling filing(doc_, fold_medication_);
  util::Error err = input ? WalkContactsOnWorkers(walker_, doc_, fold_medication_, *on_workers_, *input)
                          : WalkContacts(walker_, doc_, doc_.Texts(), filing);
  if (err) return err;
  const util::WorkerCount workers = input ? on_workers_->workers : util::WorkerCount();
  Sort(doc_.Journal, workers);
  Sort(doc_.Medication, workers);
  SortFolds(doc_.Medication, workers);
  return {};
}

}  // namespace

util::Result<Document> Assemble(structure::Walker& walker, std::string_view encoding, bool fold_medication,
                                const ContactsOnWorkers* on_workers) {
  util::Result<Document> r;
  r.value.Encoding = r.value.Texts().Add(encoding);
  Assembler a(walker, r.value, fold_medication, on_workers);
  if ((r.err = a.Preamble())) return r;
  if ((r.err = a.Practitioners())) return r;
  if ((r.err = a.Patient())) return r;
  if ((r.err = a.MedicalData())) return r;
  r.err = a.Contacts();
  return r;
}

bool IsEpisodeKind(std::string_view kind) { return kind == "EPI" || kind == "PRO"; }

MedicalGroup CompositeMedicalGroup(const deconstruct::MedicalGroupHeader& mgh, const deconstruct::MedicalGroupLeaf& mgl,
                                   deconstruct::TextArena& texts) {
  MedicalGroup g;
  g.Anchor = mgh.Anchor;
  g.Date = mgh.Start;
  g.EndDate = mgh.End;
  g.Title = mgl.Title;
  if (mgl.Description != mgl.Title) g.Description = mgl.Description;
  g.ICPC = mgl.ICPC;
  if (mgh.Kind == "EPI") {
    g.Type = texts.Add("E");
    g.SortPriority = 50;
  } else if (mgh.Kind == "PRO") {
    g.Type = texts.Add("E+");
    g.SortPriority = 100;
  } else if (mgl.IndicatorKind == "MED" || mgl.IndicatorKind == "GRA" || mgl.IndicatorKind == "STA") {
    g.Type = texts.Add("A");
  } else {
    g.Type = mgh.HeaderType;
  }
  return g;
}

}  // namespace document
