/*
 * Checks the NAD, COM, CIN, ADR and PNA readers against literal segments. Segs turns texts such as
 * "NAD+GP+01234567:AGB" into a segment list, where + parts elements and : parts components, both
 * counted from 0 with the tag as element 0. Most cases sit in tables of one input and its result
 * per row, and the input is printed when a row fails. Two tests also capture stderr, to check the
 * warnings for repeated ADR and PNA segments.
 */
#include "deconstruct/extractors.h"

#include <gtest/gtest.h>

#include "deconstruct/address.h"
#include "deconstruct/patient_name.h"
#include "deconstruct/segments_testing.h"
#include "deconstruct/texts_testing.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Segs;
using testing::KeepText;

// The braces fill Address by position, so the order street, number, postcode, city must be kept.
// An ADR segment has the city before the postcode.
Address MakeAddress(std::string_view street, std::string_view number, std::string_view postcode,
                    std::string_view city) {
  return {KeepText(street), KeepText(number), KeepText(postcode), KeepText(city)};
}

// In " Jansen : J. " the four inner spaces are the one after "J.", the two joins around the empty
// middle part and the one before "Jansen"; only the outer two are trimmed.
TEST(NADExtractName, OrdersThePartsAndTrimsOnlyTheEnds) {
  struct Case {
    const char* nad;
    const char* want;
  } cases[] = {
      {"NAD+GP+++Jansen:J.:van", "J. van Jansen"},
      {"NAD+GP+++Jansen:J.", "J.  Jansen"},
      {"NAD+GP+++Jansen", "Jansen"},
      {"NAD+GP+++::van", "van"},
      {"NAD+GP+++ Jansen : J. ", "J.    Jansen"},
      {"NAD+GP", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NADExtractName(Segs({c.nad})), c.want) << c.nad;
}

// Only a code made up wholly of zeros is dropped: "01234500" keeps its trailing zeros. The code
// list is matched with regard to case, so "agb" gives nothing.
TEST(NADExtractAGB, OnlyAnAGBCodeThatIsNotAllZeros) {
  struct Case {
    const char* nad;
    const char* want;
  } cases[] = {
      {"NAD+GP+01234567:AGB", "01234567"},
      {"NAD+GP+00000000:AGB", ""},
      {"NAD+GP+:AGB", ""},
      {"NAD+GP+01234500:AGB", "01234500"},
      {"NAD+GP+01234567:agb", ""},
      {"NAD+GP+01234567:UZI", ""},
      {"NAD+GP+01234567", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NADExtractAGB(Segs({c.nad})), c.want) << c.nad;
}

// The order of the segments decides, not the order of the kinds: with "80" before "TE" the result
// is N4, and with "TE" before "01" it is N1.
TEST(COMExtractors, FirstSegmentOfAnyOfTheKindsWins) {
  auto ss = Segs({"COM+N1:TE", "COM+N2:01", "COM+:03", "COM+N3:FX", "COM+M1:09", "COM+N4:80"});
  EXPECT_EQ(COMExtractTelephone(ss), "N1");
  EXPECT_EQ(COMExtractFax(ss), "");  // the empty number of the first fax stops the walk
  EXPECT_EQ(COMExtractMobile(ss), "M1");
  EXPECT_EQ(COMExtractTelephone(Segs({"COM+N4:80", "COM+N1:TE"})), "N4");
  EXPECT_EQ(COMExtractFax(Segs({"COM+N3:FX"})), "N3");
  EXPECT_EQ(COMExtractMobile(Segs({"COM+M1:9", "COM+M2:te"})), "");
  EXPECT_EQ(COMExtractTelephone({}), "");
}

// The code list is matched by its beginning, so "ICPC1V00" counts too. One ".00" is removed at
// most: "K86.00.00" becomes "K86.00", and a bare ".00" becomes empty.
TEST(CINICPCValue, OnlyFromAnICPCCodeList) {
  struct Case {
    const char* cin;
    const char* want;
  } cases[] = {
      {"CIN+DI+K86.00:ICPC", "K86"}, {"CIN+DI+K86.01:ICPC1V00", "K86.01"},
      {"CIN+DI+K86.00:ICD10", ""},   {"CIN+DI+:ICPC", ""},
      {"CIN+DI+.00:ICPC", ""},       {"CIN+DI+K86.00.00:ICPC", "K86.00"},
      {"CIN+DI+K86:icpc", ""},       {"CIN", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CINICPCValue(Segs({c.cin})), c.want) << c.cin;
}

// "PO" in (1,1) makes the street "Postbus" and takes the number from (2,1), dropping what follows
// it, such as the 7. Without an exact "PO", (2,1) is the street and (2,2) the number, so "po"
// turns 100 into a street. Empty parts leave no separator in the joined text.
TEST(ADRExtractors, JoinedAndStructuredFromTheFirstSegment) {
  struct Case {
    const char* adr;
    const char* joined;
    Address structured;
  } cases[] = {
      {"ADR++1:Kerkstraat:12+Utrecht+1234AB", "Kerkstraat 12, 1234AB, Utrecht",
       MakeAddress("Kerkstraat", "12", "1234AB", "Utrecht")},
      {"ADR+:PO+:100+Utrecht+1234AB", "Postbus 100, 1234AB, Utrecht",
       MakeAddress("Postbus", "100", "1234AB", "Utrecht")},
      {"ADR+:PO+:100:7", "Postbus 100", MakeAddress("Postbus", "100", "", "")},
      {"ADR+:po+:100", "100", MakeAddress("100", "", "", "")},
      {"ADR+++Utrecht+1234AB", "1234AB, Utrecht", MakeAddress("", "", "1234AB", "Utrecht")},
      {"ADR++:Kerkstraat+Utrecht", "Kerkstraat, Utrecht", MakeAddress("Kerkstraat", "", "", "Utrecht")},
      {"ADR", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ADRExtractAddress(Segs({c.adr})), c.joined) << c.adr;
    EXPECT_EQ(ADRExtractStructuredAddress(Segs({c.adr}), testing::TestTexts()), c.structured) << c.adr;
  }
}

// The second segment's C and D must not fill the city and postcode that the first one lacks.
TEST(ADRExtractors, UseTheFirstOfSeveralAndWarnOncePerCall) {
  auto ss = Segs({"ADR++:A:1", "ADR++:B:2+C+D"});
  util::testing::StderrCapture capture;
  EXPECT_EQ(ADRExtractAddress(ss), "A 1");
  EXPECT_EQ(ADRExtractStructuredAddress(ss, testing::TestTexts()), MakeAddress("A", "1", "", ""));
  const std::string line =
      "ADRExtractAddress: multiple addresses: [[\"ADR\"] [\"\"] [\"\" \"A\" \"1\"] [\"ADR\"] [\"\"] [\"\" \"B\" \"2\"] "
      "[\"C\"] [\"D\"]]\n";
  // Both readers print the same line, with the name ADRExtractAddress, so two calls give it twice.
  EXPECT_EQ(capture.Take(), line + line);
  EXPECT_EQ(ADRExtractAddress({}), "");
  EXPECT_EQ(ADRExtractStructuredAddress({}, testing::TestTexts()), Address{});
  EXPECT_EQ(capture.Take(), "");
}

// Elements 5 to 9 hold SU, SP, TI, FI and IN. The joined name runs through them as 7, 9, 8, 6, 5,
// while PatientName is filled as 8, 5, 6, 7, 9. The identifier is component 0 of element 2, not
// the 999 in component 3.
TEST(PNAExtractors, NamePartsFromTheirPositions) {
  auto ss = Segs({"PNA+PAT+123:::999+++SU:Jansen+SP:Bakker+TI:dr.+FI:Jan+IN:J."});
  EXPECT_EQ(PNAExtractName(ss), "dr. J. Jan Bakker Jansen");
  EXPECT_EQ(PNAExtractStructuredName(ss, testing::TestTexts()),
            (PatientName{KeepText("Jan"), KeepText("Jansen"), KeepText("Bakker"), KeepText("dr."), KeepText("J.")}));
  EXPECT_EQ(PNAExtractID(ss), "123");
  EXPECT_EQ(PNAExtractName(Segs({"PNA+PAT++++SU:Jansen++++IN:J."})), "J. Jansen");
  EXPECT_EQ(PNAExtractName(Segs({"PNA+PAT"})), "");
}

// Unlike addresses, names are put together across segments: "Jansen" comes from the first, "Jan"
// and 77 from the second, and "Other" loses to the earlier value.
TEST(PNAExtractors, ReadEachPartFromTheFirstSegmentThatHasIt) {
  auto ss = Segs({"PNA+PAT++++SU:Jansen", "PNA+PAT+77+++SU:Other+++FI:Jan"});
  util::testing::StderrCapture capture;
  EXPECT_EQ(PNAExtractName(ss), "Jan Jansen");
  EXPECT_EQ(PNAExtractStructuredName(ss, testing::TestTexts()),
            (PatientName{KeepText("Jan"), KeepText("Jansen"), KeepText(""), KeepText(""), KeepText("")}));
  EXPECT_EQ(PNAExtractID(ss), "77");
  std::string warnings = capture.Take();
  size_t lines = 0;
  // Each comparison adds 1 for a line feed, so this counts whole warning lines.
  for (char c : warnings) lines += c == '\n';
  EXPECT_EQ(lines, 11u);  // five parts twice and the identifier
}

}  // namespace
}  // namespace deconstruct
