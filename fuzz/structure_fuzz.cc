// Arbitrary bytes as a structure description; every tree that loads is
// walked with a fixed record, the way the Document assembly requests groups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "edi/segment_reader.h"
#include "structure/load_structure_description.h"
#include "structure/walker.h"
#include "util/unexpected.h"

namespace {

// Repeated groups let the loops below run more than once when the tree follows the record: S01,
// S03 and S06 each occur twice, and the second S06 goes from its DTM straight to S11.
const char kRecord[] =
    "UNB+UNOC:3'UNH+1+MEDEUR:1:1:LH'BGM+EUR+1+9'RFF+HIS:X'DTM+137:202112011230:203'"
    "S01+1'NAD+MS+1:AGB++A'ADR+:1+:L:4+A+3811KL'COM+1:TE'S01+2'NAD+GP+2:AGB++B'"
    "S02+1'PNA+PAT+1::2++LN:V'DTM+329:19540218:102'PDI+2'ADR+:1'COM+1:TE'FTX+ZZZ+++a?: b'"
    "S03+E1+PRO'DTM+194:20150310:102'S04+1'CIN+DI+K86.00:ICPC1V00::H'FTX+ZZZ+++t'S04+2'CIN+DI'"
    "S03+E2+EPI'S04+1'CIN+DI'"
    "S06+1+:::Consult'DTM+193:20211115:102'RFF+G1:3'S07+1+S'FTX+ZZZ+++x'RFF+G3:E2'"
    "S08+1'INV+1+:::B ('RSL+NV+152++:::mmHg+1'RFF+G3:E1'S09+1+E'FTX+ZZZ+++y'S10+1+P'FTX+ZZZ+++z'"
    "S11+1+N'CLI+VRS+1:HPK::P'QTY+46:30'DTM+7:20211115:102'FTX+LIN+++Med?: P'SPR+PRS+1'"
    "S06+2'DTM+193:20211116:102'S11+1'CLI+MAG'SPC+1+2:GPK'UNT+40+1'UNZ+1+1'";

// Requests one group and returns false on any error, which ends the caller's loop or the run. A
// group that is returned must hold segments, exactly as many as the counts of its group entries
// add up to, or the process aborts.
bool Grab(structure::Walker& p, const char* name, const char* stop) {
  auto grabbed = p.GrabSegmentGroup(name, stop);
  if (grabbed.err) return false;
  const structure::CollectedGroup& r = grabbed.value;
  if (r.segments.empty() || r.segments.size() != [&] {
        std::size_t n = 0;
        for (const auto& entry : r.group) n += entry.count;
        return n;
      }())
    std::abort();
  for (const structure::PlacedSegment& e : r.segments) {
    if (e.node == nullptr || e.segment == nullptr) std::abort();
    (void)e.node->Path();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<structure::FormatNode> tree;
  // Failing to load is a normal outcome for arbitrary bytes; an exception of another type is not
  // caught here and ends the process.
  try {
    tree = structure::LoadStructureDescription(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const util::UnexpectedFailure&) {
    return 0;
  }
  if (tree->name != "$" || tree->parent != nullptr) std::abort();
  edi::MemorySource src(kRecord);
  auto [reader, err] = edi::SegmentReader::Open(src);
  if (err || reader.NextSegment().err) std::abort();  // UNB, taken by the run
  reader.SetLatin1Conversion(true);
  structure::Walker p(reader, *tree);
  // A loaded tree need not fit the record, so from here on a failed step ends the run without an
  // abort.
  if (p.StartAt("UNH")) return 0;
  if (!Grab(p, "UNH", "") || !Grab(p, "BGM", "")) return 0;
  while (Grab(p, "S01", "")) {
  }
  if (!Grab(p, "S02", "S03")) return 0;
  while (Grab(p, "S03", "S04")) {
    while (Grab(p, "S04", "")) {
    }
  }
  // Each row holds a group name and the stop passed with it, which is the name in the next row;
  // the last row passes an empty stop.
  const char* rows[][2] = {{"S07", "S08"}, {"S08", "S09"}, {"S09", "S10"}, {"S10", "S11"}, {"S11", ""}};
  while (Grab(p, "S06", "S07")) {
    for (auto& row : rows) {
      while (Grab(p, row[0], row[1])) {
      }
    }
  }
  return 0;
}
