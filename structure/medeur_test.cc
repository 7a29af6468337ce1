// Walks whole records through the bundled MEDEUR structure description the
// way the Document assembly requests its groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edi/segment_reader.h"
#include "structure/load_structure_description.h"
#include "structure/walker.h"
#include "util/read_file_testing.h"

namespace structure {
namespace {

// The record as the assembly sees it: one line per group, "NAME: tags".
struct Walked {
  std::string transcript;
  std::size_t segments = 0;  // segments collected
  std::string error;         // the error that ended the walk, if any
  std::string current;       // the walker's current segment afterwards
};

Walked WalkRecord(const std::string& edi_text) {
  Walked out;
  std::unique_ptr<FormatNode> tree = LoadStructureDescription(util::testing::ReadTestFile("examples/medeur.json"));
  edi::MemorySource src(edi_text);
  auto [reader, err] = edi::SegmentReader::Open(src);
  if (err) {
    out.error = err.Text();
    return out;
  }
  auto [unb, uerr] = reader.NextSegment();
  EXPECT_EQ(unb.Tag(), "UNB");
  reader.SetLatin1Conversion(true);
  Walker p(reader, *tree);

  // One request; false when the walk is over (the repetition ended, or an
  // error was recorded).
  auto grab = [&](const std::string& name, const std::string& stop) {
    if (!out.error.empty()) return false;
    auto r = p.GrabSegmentGroup(name, stop);
    if (r.err == ErrMissingSegmentGroup) return false;
    if (r.err) {
      out.error = r.err.Text();
      return false;
    }
    out.transcript += name + ":";
    for (const PlacedSegment& e : r.value.segments) (out.transcript += " ") += e.segment->Tag();
    out.transcript += "\n";
    out.segments += r.value.segments.size();
    return true;
  };
  auto must = [&](const std::string& name, const std::string& stop) {
    if (!grab(name, stop) && out.error.empty()) out.error = name + " missing";
  };

  EXPECT_FALSE(p.StartAt("UNH"));
  must("UNH", "");
  must("BGM", "");
  while (grab("S01", "")) {
  }
  must("S02", "S03");
  while (grab("S03", "S04")) {
    while (grab("S04", "")) {
    }
  }
  const char* rows[][2] = {{"S07", "S08"}, {"S08", "S09"}, {"S09", "S10"}, {"S10", "S11"}, {"S11", ""}};
  while (grab("S06", "S07")) {
    for (auto& row : rows) {
      while (grab(row[0], row[1])) {
      }
    }
  }
  out.current = p.current() ? p.current()->Tag() : "none";
  return out;
}

TEST(MedeurTest, WholeRecordGroupByGroup) {
  std::string text = util::testing::ReadTestFile("structure/testdata/record.edi");
  Walked w = WalkRecord(text);
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.current, "UNT");
  // Every segment between UNB and UNT was collected, each once.
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(w.segments, lines - 3);
  EXPECT_EQ(w.transcript,
            "UNH: UNH\n"
            "BGM: BGM RFF DTM\n"
            "S01: S01 NAD ADR COM\n"
            "S01: S01 NAD ADR COM\n"
            "S01: S01 NAD ADR COM\n"
            "S01: S01 NAD ADR COM\n"
            "S01: S01 NAD COM\n"
            "S01: S01 NAD\n"
            "S02: S02 PNA DTM PDI ADR COM FTX FTX FTX FTX\n"
            "S03: S03 DTM\nS04: S04 CIN FTX\n"
            "S03: S03 DTM DTM\nS04: S04 CIN FTX\n"
            "S03: S03 DTM\nS04: S04 CIN FTX\nS04: S04 CIN\n"
            "S03: S03 DTM\nS04: S04 CIN FTX\n"
            "S03: S03\nS04: S04 CIN\n"
            "S03: S03 DTM\nS04: S04 CIN\n"
            "S03: S03 DTM\nS04: S04 CIN\n"
            "S06: S06 DTM RFF\nS07: S07 FTX RFF\nS07: S07 FTX FTX RFF\nS08: S08 INV RSL RFF\n"
            "S08: S08 INV RSL RFF\nS09: S09 FTX RFF\nS10: S10 FTX\n"
            "S11: S11 CLI QTY DTM DTM FTX FTX SPR\nS11: S11 CLI QTY QTY DTM DTM FTX SPR\n"
            "S06: S06 DTM RFF\nS07: S07 FTX RFF\n"
            "S06: S06 DTM RFF\nS11: S11 CLI QTY DTM DTM FTX SPR\nS11: S11 CLI SPC FTX FTX FTX FTX QTY SPR\n"
            "S06: S06 DTM RFF\nS07: S07 FTX RFF\nS07: S07 FTX RFF\nS09: S09 FTX RFF\nS10: S10 FTX\n"
            "S11: S11 CLI QTY DTM FTX SPR\nS11: S11 CLI QTY DTM FTX SPR\n"
            "S06: S06 DTM RFF\nS07: S07 FTX RFF\nS08: S08 INV RSL FTX RFF\nS08: S08 INV RSL RFF\n"
            "S09: S09 FTX RFF\nS11: S11 CLI QTY DTM DTM FTX SPR\n");
}

TEST(MedeurTest, HeaderOrdersAndTruncation) {
  const std::string head = "UNB+UNOC:3'UNH+1'BGM+EUR'DTM+137:202101010000:203'RFF+HIS:X'RFF+G1:Y'S02+1'PNA+PAT'";
  Walked w = WalkRecord(head + "S06+1'DTM+193:20210101:102'S11+1'FTX+LIN+++x'SPR+PRS+1'QTY+46:1'UNT+9+1'UNZ+1'");
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.transcript, "UNH: UNH\nBGM: BGM DTM RFF RFF\nS02: S02 PNA\nS06: S06 DTM\nS11: S11 FTX SPR\n");
  EXPECT_EQ(w.current, "QTY");  // nothing places QTY after SPR: the contacts end

  // A record cut off before its trailer fails: the trailer is mandatory.
  Walked cut = WalkRecord(head + "S06+1'S07+1'FTX+ZZZ+++x'");
  EXPECT_EQ(cut.error, "Skipped mandatory node: inconsistent document");
  // Without a patient group the assembly cannot go on.
  Walked nopatient = WalkRecord("UNB+UNOC:3'UNH+1'BGM+EUR'S03+1'UNT+2+1'");
  EXPECT_EQ(nopatient.error, "S02 missing");
}

}  // namespace
}  // namespace structure
