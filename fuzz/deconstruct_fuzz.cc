// The leaf parsers, the dates and the medication dedup on arbitrary segment
// groups: the input is one group written as text, segments separated by "'",
// elements by "+", components by ":" (no release character). The first
// segment's tag names the group. Must never crash or read out of bounds.
// The warnings go to standard error: run with -close_fd_mask=2 to hide them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "deconstruct/dedup_medication.h"
#include "deconstruct/journal.h"
#include "deconstruct/medical_data_leaves.h"
#include "deconstruct/patient.h"
#include "deconstruct/practitioner.h"
#include "deconstruct/prescription_leaf.h"
#include "edi/segment_builder.h"
#include "structure/segment_group_testing.h"

namespace {

edi::Segment ParseSegment(std::string_view text) {
  edi::SegmentBuilder b;
  for (char c : text) {
    if (c == '+') {
      b.EndElement();
    } else if (c == ':') {
      b.EndComponent();
    } else {
      b.Push(c);
    }
  }
  return b.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<edi::Segment> segs;
  std::string name;
  while (!in.empty()) {
    size_t end = in.find('\'');
    edi::Segment seg = ParseSegment(in.substr(0, end));
    if (name.empty()) name = std::string(seg.Tag());
    segs.push_back(std::move(seg));
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
  }
  structure::SegmentGroup group = structure::GroupOf(std::move(segs));
  deconstruct::TextArena texts;
  deconstruct::ParsePractitionerLeaf(group, texts);
  deconstruct::PatientLeaf patient = deconstruct::ParsePatientLeaf(group, texts);
  (void)patient.Patient.String();
  deconstruct::MedicalGroupHeader header = deconstruct::ParseMedicalGroupHeaderLeaf(group, texts);
  (void)header.Start.String();
  (void)header.End.FormatAs("Monday 2 January 2006 15:04:05.000");
  deconstruct::ParseMedicalGroupLeaf(group, texts);
  deconstruct::ParseJournalHeaderLeaf(group, texts);
  deconstruct::ParseJournalLineLeaf(group, name, texts);
  deconstruct::ParseMeasurementLeaf(group, texts);
  deconstruct::MedicationPrescriptionLeaf m = deconstruct::ParseMedicationPrescriptionLeaf(group, texts);
  (void)m.StartDate.String();
  (void)deconstruct::DedupMedication(m.MagOms, m.Instructions);
  return 0;
}
