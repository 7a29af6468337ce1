/*
 * Tests the generator through its output, gathered into one string by Make. Some tests compare or
 * measure the raw bytes, while others parse them again, either segment by segment through ReadBack
 * or as a whole document through the walker and the assembly. Seeds are fixed, so checks that
 * depend on random choices do not vary between runs.
 */
#include "tools/gen/medeur_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "edi/byte_source.h"
#include "edi/segment_reader.h"
#include "structure/load_structure_description.h"
#include "structure/walker.h"
#include "transcarta/document/assembly.h"
#include "transcarta/document/document.h"
#include "transcarta/document/interchange.h"
#include "transcarta/os_file.h"
#include "util/read_file_testing.h"

namespace edigen {
namespace {

std::string Make(const GeneratorOptions& o) {
  std::string out;
  // Appends because larger outputs arrive in several calls, each with a view that does not last
  // beyond it.
  Generate(o, [&](std::string_view chunk) { out.append(chunk); });
  return out;
}

// Reads every segment back with the program's own reader.
std::vector<edi::Segment> ReadBack(const std::string& data, bool latin1_conversion) {
  edi::MemorySource source(data);
  auto [reader, err] = edi::SegmentReader::Open(source);
  // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
  EXPECT_FALSE(err);
  reader.SetLatin1Conversion(latin1_conversion);
  std::vector<edi::Segment> out;
  for (;;) {
    auto [seg, e] = reader.NextSegment();
    // Any error ends the loop, but only the end of input passes. After another error the segments
    // read so far are returned, so the caller's checks still run.
    if (e) {
      EXPECT_EQ(e, util::ErrEOF);
      return out;
    }
    out.push_back(std::move(seg));
  }
}

TEST(Generate, DeterministicFromTheSeed) {
  GeneratorOptions o;
  o.seed = 7;
  EXPECT_EQ(Make(o), Make(o));
  GeneratorOptions other = o;
  other.seed = 8;
  EXPECT_NE(Make(o), Make(other));
}

TEST(Generate, ReachesTheRequestedSize) {
  // The two larger sizes exceed the 64 KiB buffer and so also cover output in several chunks.
  for (uint64_t size : {uint64_t{1} << 10, uint64_t{200} << 10, uint64_t{3} << 20}) {
    GeneratorOptions o;
    o.size = size;
    std::string data = Make(o);
    EXPECT_GE(data.size(), size);
    // The margin takes in the last contact and the trailer. For the smallest size it must also
    // absorb the practitioners, patient and episodes, which are written whatever the size.
    EXPECT_LT(data.size(), size + 32 * 1024);
  }
}

TEST(Generate, WellFormedInterchangeWithEveryGroup) {
  struct Case {
    // The last case sets newlines and crlf together, where crlf takes precedence.
    bool una, newlines, crlf;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    GeneratorOptions o;
    // Enough contacts for the rare groups to turn up: SPC, for one, occurs only in the 8 percent
    // of prescriptions that are magistral.
    o.contacts = 200;
    o.una = c.una;
    o.newlines = c.newlines;
    o.crlf = c.crlf;
    std::string data = Make(o);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(data.rfind(c.una ? "UNA:+.? '" : "UNB+UNOC:3+", 0), 0u);
    std::vector<edi::Segment> segs = ReadBack(data, true);
    // Fatal, because the lines below index the second and the second to last segment.
    ASSERT_GT(segs.size(), 10u);
    EXPECT_EQ(segs.front().Tag(), "UNB");
    EXPECT_EQ(segs[1].Tag(), "UNH");
    ASSERT_EQ(segs[segs.size() - 2].Tag(), "UNT");
    EXPECT_EQ(segs.back().Tag(), "UNZ");
    // UNT counts the segments from UNH to UNT.
    EXPECT_EQ(segs[segs.size() - 2].Value(1, 0), std::to_string(segs.size() - 2));

    std::map<std::string, int> tags;
    std::set<std::string> nad_qualifiers;
    bool released = false, latin1 = false;
    for (const edi::Segment& s : segs) {
      ++tags[std::string(s.Tag())];
      if (s.Tag() == "NAD") nad_qualifiers.insert(std::string(s.Value(1, 0)));
      for (int x = 0; x < static_cast<int>(s.size()); ++x) {
        for (std::string_view v : s.Element(x)) {
          // An unreleased service character would have split the value, so finding one inside
          // shows that releasing survived the round trip.
          if (v.find_first_of("+:'?") != std::string_view::npos) released = true;
          if (v.find("\xC3") != std::string_view::npos) latin1 = true;  // converted Latin-1 letters
        }
      }
    }
    for (const char* tag :
         {"BGM", "RFF", "DTM", "S01", "NAD", "ADR", "COM", "S02", "PNA", "PDI", "FTX", "S03", "S04",
          "CIN", "S06", "S07", "S08", "INV", "RSL", "S09", "S10", "S11", "CLI", "SPC", "QTY", "SPR"}) {
      // Indexing inserts a zero for a tag that never occurred, so a missing tag fails the
      // comparison by name.
      EXPECT_GT(tags[tag], 0) << tag;
    }
    EXPECT_EQ(tags["S06"], 200);
    EXPECT_TRUE(nad_qualifiers.count("MS") && nad_qualifiers.count("MR") && nad_qualifiers.count("GP") &&
                nad_qualifiers.count("PH"));
    EXPECT_TRUE(released);
    EXPECT_TRUE(latin1);
  }
}

// The bundled structure description takes the whole record: the assembly
// stops only at the trailer, so benchmarks and fuzzing cover every contact.
TEST(Generate, TheBundledDescriptionWalksToTheTrailer) {
  std::string description_json = util::testing::ReadTestFile("examples/medeur.json");
  std::unique_ptr<structure::FormatNode> description = structure::LoadStructureDescription(description_json);
  for (uint64_t seed : {1, 2, 3, 4}) {
    GeneratorOptions o;
    o.seed = seed;
    o.contacts = 300;
    std::string data = Make(o);
    edi::MemorySource source(data);
    auto [opened, err] = document::OpenInterchange(source);
    ASSERT_FALSE(err) << err.Text();
    EXPECT_EQ(opened.encoding, "ISO-8859-1");
    structure::Walker walker(opened.reader, *description);
    auto [doc, assembly_err] = document::Assemble(walker, opened.encoding, true);
    ASSERT_FALSE(assembly_err) << assembly_err.Text();
    // Fatal, since the next line dereferences the current segment.
    ASSERT_NE(walker.current(), nullptr) << seed;
    EXPECT_EQ(walker.current()->Value(0, 0), "UNT") << seed;
    EXPECT_FALSE(doc.Episodes.empty());
    EXPECT_FALSE(doc.Indicators.empty());
    EXPECT_FALSE(doc.Medication.empty());
    // A lower bound, because the number of journal lines per contact is random.
    EXPECT_GT(doc.Journal.size(), 200u);
  }
}

TEST(ParseSize, Units) {
  uint64_t n = 0;
  EXPECT_TRUE(ParseSize("4096", &n));
  EXPECT_EQ(n, 4096u);
  EXPECT_TRUE(ParseSize("64K", &n));
  EXPECT_EQ(n, 65536u);
  EXPECT_TRUE(ParseSize("10M", &n));
  EXPECT_EQ(n, 10u << 20);
  EXPECT_TRUE(ParseSize("1g", &n));
  EXPECT_EQ(n, 1u << 30);
  // "M" has a unit but no digits, and the last entry has 13 digits, one more than ParseSize
  // accepts.
  for (const char* bad : {"", "M", "1.5M", "-3", "12X", "9999999999999"}) EXPECT_FALSE(ParseSize(bad, &n)) << bad;
}

}  // namespace
}  // namespace edigen
