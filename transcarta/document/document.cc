#include "transcarta/document/document.h"

#include <utility>

#include "deconstruct/field_value.h"
#include "util/warn.h"

namespace document {

NewDocumentResult NewDocument(structure::Walker& p, std::string_view encoding, bool foldableExtraMedication) {
  NewDocumentResult r;
  Document& d = r.doc;
  d.parser_ = &p;
  d.Encoding = std::string(encoding);
  if ((r.err = d.ParsePreamble(p))) return r;
  if ((r.err = d.ParsePractitioners(p))) return r;
  if ((r.err = d.ParsePatient(p))) return r;
  if ((r.err = d.ParseMedicalData(p))) return r;
  r.err = d.ParseContact(p, foldableExtraMedication);
  return r;
}

util::Error Document::ParsePreamble(structure::Walker& p) {
  // The position is still the root, so only top-level nodes are searched.
  auto [unh, err] = p.Cur->FindForward("UNH");
  if (err) return err;
  p.Cur = unh;
  if (auto g = p.GrabSegmentGroup("UNH", ""); g.err) return g.err;
  auto bgm = p.GrabSegmentGroup("BGM", "");
  if (bgm.err) return bgm.err;

  HIS = deconstruct::RFFByType(bgm.group.Get("RFF"), "HIS");
  // This system sends Latin-1 bytes it has already converted: from the next
  // segment read on, values are kept as they arrive.
  if (HIS == "TETRAHIS" && Encoding == "ISO-8859-1") p.Edi->SetEncode(false);

  auto created = deconstruct::DTMFindByUsage(bgm.group.Get("DTM"), "137").Time();
  if (created.err) {
    util::Warn("No creation time: %v", {platform::Value::String(created.err.Text())});
    Created = platform::Time::Now();
  } else {
    Created = created.value;
  }
  util::Warn("Creation: %v", {platform::Value::OwnedString(Created.String())});
  return {};
}

util::Error Document::ParsePractitioners(structure::Walker& p) {
  GP.Function = "Huisarts";
  for (;;) {
    auto g = p.GrabSegmentGroup("S01", "");
    if (g.err == structure::ErrMissingSegmentGroup) return {};
    if (g.err) return g.err;
    deconstruct::Practitioner pr = deconstruct::ParsePractitionerLeaf(g.group);
    if (pr.FuncType == "MS") {
      Sender = std::move(pr);
    } else if (pr.FuncType == "MR") {
      Recipient = std::move(pr);
    } else if (pr.FuncType == "GP" && GP.Anchor.empty()) {
      GP = std::move(pr);
    } else if (pr.FuncType == "PH" && Pharmacy.Anchor.empty()) {
      Pharmacy = std::move(pr);
    } else {
      Practitioners.push_back(std::move(pr));
    }
  }
}

util::Error Document::ParsePatient(structure::Walker& p) {
  // The patient group ends where the medical data begins, even when the
  // description admits S03 inside S02.
  auto g = p.GrabSegmentGroup("S02", "S03");
  if (g.err) return g.err;
  deconstruct::PatientLeaf leaf = deconstruct::ParsePatientLeaf(g.group);
  Patient = std::move(leaf.Patient);
  Memo = std::move(leaf.Memo);
  return {};
}

std::string Document::GetPractitionerName(std::string_view s) const {
  if (GP.Anchor == s) return GP.Name;
  if (Pharmacy.Anchor == s) return Pharmacy.Name;
  for (const auto& pr : Practitioners) {
    if (pr.Anchor == s) return pr.Name;
  }
  return std::string(s);
}

MedicationPrescription* Document::own(MedicationPrescription mp) {
  return &prescriptions_.emplace_back(std::move(mp));
}

}  // namespace document
