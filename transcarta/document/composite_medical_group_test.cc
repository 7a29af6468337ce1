/*
 * Pins down how a group head and one entry under it become a MedicalGroup, and how these are filed
 * and ordered in a Document. The first two tests call CompositeMedicalGroup directly on hand-built
 * head and leaf values. The last one assembles a whole interchange, so the same rules are met
 * through segment parsing, together with the split into Episodes and Indicators, the sort order
 * and the anchors recorded in EpisodeActive.
 */
#include "transcarta/document/assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deconstruct/texts_testing.h"
#include "transcarta/document/assembly_testing.h"

namespace document {
namespace {

using deconstruct::EdiDate;
using deconstruct::testing::KeepDate;
using deconstruct::testing::KeepText;

TEST(CompositeMedicalGroup, TypeAndPriorityByKindThenQualifier) {
  struct Case {
    const char* kind;
    const char* header_type;
    const char* qualifier;
    const char* type;
    int priority;
  };
  // EPI keeps type E and priority 50 even with MED. For CI, FAM and MAR the qualifiers MED, GRA
  // and STA give A; with DI the header type passes through. Matching is case-sensitive: epi gets
  // priority 0, and med leaves C.
  const Case cases[] = {
      {"EPI", "E", "DI", "E", 50}, {"EPI", "E", "MED", "E", 50},   {"PRO", "P", "DI", "E+", 100},
      {"CI", "C", "MED", "A", 0},  {"FAM", "F", "GRA", "A", 0},    {"MAR", "I", "STA", "A", 0},
      {"CI", "C", "DI", "C", 0},   {"XYZ", "XYZ", "DI", "XYZ", 0}, {"epi", "epi", "DI", "epi", 0},
      {"CI", "C", "med", "C", 0},
  };
  for (const Case& c : cases) {
    deconstruct::MedicalGroupHeader h{.Anchor = KeepText("A1"),
                                      .Kind = KeepText(c.kind),
                                      .Start = KeepDate("20200101", "CCYYMMDD"),
                                      .End = KeepDate("20200201", "CCYYMMDD"),
                                      .HeaderType = KeepText(c.header_type)};
    deconstruct::MedicalGroupLeaf l{.Title = KeepText("T"),
                                    .Description = KeepText("D"),
                                    .ICPC = KeepText("K86"),
                                    .IndicatorKind = KeepText(c.qualifier)};
    MedicalGroup g = CompositeMedicalGroup(h, l, deconstruct::testing::TestTexts());
    EXPECT_EQ(g, (MedicalGroup{.Anchor = KeepText("A1"),
                               .SortPriority = c.priority,
                               .Date = KeepDate("20200101", "CCYYMMDD"),
                               .EndDate = KeepDate("20200201", "CCYYMMDD"),
                               .Type = KeepText(c.type),
                               .Title = KeepText("T"),
                               .Description = KeepText("D"),
                               .ICPC = KeepText("K86")}))
        << c.kind << "/" << c.qualifier;
  }
}

TEST(CompositeMedicalGroup, DescriptionEqualToTitleIsDropped) {
  struct Case {
    const char* title;
    const char* description;
    const char* want;
  };
  // The comparison is exact, so a description differing from the title only in case is kept.
  const Case cases[] = {{"Astma", "Astma", ""}, {"", "", ""}, {"Astma", "astma", "astma"}, {"", "Tekst", "Tekst"}};
  for (const Case& c : cases) {
    deconstruct::MedicalGroupLeaf l;
    l.Title = KeepText(c.title);
    l.Description = KeepText(c.description);
    MedicalGroup g = CompositeMedicalGroup({}, l, deconstruct::testing::TestTexts());
    EXPECT_EQ(g.Description, c.want) << c.title << "/" << c.description;
  }
}

std::vector<std::string> Titles(const MedicalGroups& gs) {
  std::vector<std::string> out;
  for (const MedicalGroup& g : gs) out.push_back(std::string(g.Title));
  return out;
}

TEST(ParseMedicalData, FilesEachEntryAndSorts) {
  std::string m(testing::kHead);
  m += "S02+1'\nPNA+PAT+P1'\n";
  // Both entries sit under one head, and the second one's free text repeats its title, so its
  // description must come out empty.
  m += "S03+E1+EPI'\nDTM+194:20200101:102'\nDTM+206:20200301:102'\n"
       "S04+1'\nCIN+DI+R96.00:ICPC1V00::Astma'\n"
       "S04+2'\nCIN+DI+R97.00:ICPC1V00::Hooikoorts'\nFTX+ZZZ+++Hooikoorts'\n";
  m += "S03+E2+EPI'\nDTM+194:20210630:102'\nS04+1'\nCIN+DI+:::Recent'\n";
  m += "S03+E3+EPI'\nS04+1'\nCIN+DI+:::Zonder datum'\n";
  m += "S03+P1+PRO'\nDTM+194:20190101:102'\nS04+1'\nCIN+DI+:::Probleem'\n";
  m += "S03+N1+CI'\n";  // no entry: files nothing
  // One head, two types: MED makes the first entry A, while DI leaves the second with C.
  m += "S03+A1+CI'\nDTM+194:20120101:102'\nS04+1'\nCIN+MED+:::Allergie'\nS04+2'\nCIN+DI+:::Intolerantie'\n";
  m += "S03+F1+FAM'\nDTM+194:20150101:102'\nS04+1'\nCIN+DI+:::Familie'\n";
  m += "UNT+1+1'\n";
  auto a = testing::AssembleMessage(m);
  ASSERT_FALSE(a.err) << a.err.Text();
  const Document& d = a.doc;

  // Higher priority first, then the latest start: Probleem leads with 100 although it dates from
  // 2019, followed by 2021, 2020 and the undated entry. Astma and Hooikoorts tie on both and stand
  // in message order.
  EXPECT_EQ(Titles(d.Episodes),
            (std::vector<std::string>{"Probleem", "Recent", "Astma", "Hooikoorts", "Zonder datum"}));
  EXPECT_EQ(d.Episodes[0].Type, "E+");
  EXPECT_EQ(d.Episodes[0].SortPriority, 100);
  // Two entries of one head share its anchor, dates and type.
  for (int i : {2, 3}) {
    EXPECT_EQ(d.Episodes[i].Anchor, "E1");
    EXPECT_EQ(d.Episodes[i].Type, "E");
    EXPECT_EQ(d.Episodes[i].Date, KeepDate("20200101", "CCYYMMDD"));
    EXPECT_EQ(d.Episodes[i].EndDate, KeepDate("20200301", "CCYYMMDD"));
  }
  // The message carries R96.00; the stored code has lost the .00.
  EXPECT_EQ(d.Episodes[2].ICPC, "R96");
  EXPECT_EQ(d.Episodes[3].Description, "");

  // Priority 0 throughout: by start date alone.
  EXPECT_EQ(Titles(d.Indicators), (std::vector<std::string>{"Familie", "Allergie", "Intolerantie"}));
  EXPECT_EQ(d.Indicators[0].Type, "F");
  EXPECT_EQ(d.Indicators[1].Type, "A");
  EXPECT_EQ(d.Indicators[2].Type, "C");

  // Anchors of indicators are recorded like those of episodes. E1 appears once for its two
  // entries, and is true despite its end date; N1 filed nothing and is absent.
  EpisodeSet want{{"E1", true}, {"E2", true}, {"E3", true}, {"P1", true}, {"A1", true}, {"F1", true}};
  EXPECT_EQ(d.EpisodeActive, want);
}

}  // namespace
}  // namespace document
