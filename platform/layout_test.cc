/*
 * Checks reading and writing of times by layout, mostly through tables that pair an input with the
 * exact text expected. On the reading side a helper turns a parse result, good or bad, into one
 * string, so values and error wording go through the same comparison. The writing side compares
 * the formatted text directly. Parsing depends on the process's local zone, so the two parse
 * tables set that zone before their first call. Separate tests cover the zero value on failure,
 * byte quoting, very large inputs, appending and a write-then-read round trip.
 */
#include "platform/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/time_testing.h"

namespace platform {
namespace {

// Expected values come from the reference platform. A result is the parsed
// time's default text form, or "ERR " and the error text.
struct ParseCase {
  const char* layout;
  // A C string ends at its first zero byte, so a row cannot hold a value with an embedded one.
  // Inputs built at run time have tests of their own further down.
  const char* value;
  const char* want;
};

// Folds both outcomes into one string. The error is looked at first because a failed parse also
// carries a value, the zero time, whose text would otherwise look like a successful read.
std::string Result(const util::Result<Time>& r) {
  if (r.err) return "ERR " + std::string(r.err.Text());
  return r.value.String();
}

// Failures are compared in full, so the rows fix which check fires, how much input is left at that
// point and whether the layout is quoted. Syntax errors quote the layout; range errors and extra
// text do not. The text left over shows what was consumed: "20x1rest" by "2006" reports "rest",
// because the four year bytes are taken before their digits are checked, while "-005" is reported
// whole because its first byte is not a digit.
TEST(ParseTime, MatchesThePlatform) {
  // Offsets that the local zone does not use give made-up zones: run in UTC.
  ScopedTZ tz("UTC");
  // Some rows follow from how elements take bytes. In "9999-12-31" the "1" is a month and takes
  // both digits of "12", so the day "2" meets "-31" and fails. With "-07", "++03" gives its first
  // three bytes to the offset and leaves "3". "+0199" is 1 hour plus 99 minutes, hence +0239. For
  // "06", 69 and above falls in the 1900s and the rest is added to 2000, so "-5" gives 1995. Day
  // 060 is March 1 in 2021 (31 + 28 + 1) but February 29 in 2020.
  const ParseCase cases[] = {
      {"20060102", "20200131", "2020-01-31 00:00:00 +0000 UTC"},
      {"20060102", "20200229", "2020-02-29 00:00:00 +0000 UTC"},
      {"20060102", "20210229", "ERR parsing time \"20210229\": day out of range"},
      {"20060102", "19000229", "ERR parsing time \"19000229\": day out of range"},
      {"20060102", "20000229", "2000-02-29 00:00:00 +0000 UTC"},
      {"20060102", "00000101", "0000-01-01 00:00:00 +0000 UTC"},
      {"20060102", "99991231", "9999-12-31 00:00:00 +0000 UTC"},
      {"20060102", "1980051", "ERR parsing time \"1980051\" as \"20060102\": cannot parse \"1\" as \"02\""},
      {"20060102", "", "ERR parsing time \"\" as \"20060102\": cannot parse \"\" as \"2006\""},
      {"20060102", "x", "ERR parsing time \"x\" as \"20060102\": cannot parse \"x\" as \"2006\""},
      {"20060102", "20200131x", "ERR parsing time \"20200131x\": extra text: \"x\""},
      {"20060102", "2020-01-31", "ERR parsing time \"2020-01-31\" as \"20060102\": cannot parse \"-01-31\" as \"01\""},
      {"20060102", "20201301", "ERR parsing time \"20201301\": month out of range"},
      {"20060102", "20200100", "ERR parsing time \"20200100\": day out of range"},
      {"20060102", "20200431", "ERR parsing time \"20200431\": day out of range"},
      {"200601021504", "202001311230", "2020-01-31 12:30:00 +0000 UTC"},
      {"200601021504", "202001312430", "ERR parsing time \"202001312430\": hour out of range"},
      {"200601021504", "202001311260", "ERR parsing time \"202001311260\": minute out of range"},
      {"20060102150405", "20200131123059", "2020-01-31 12:30:59 +0000 UTC"},
      {"20060102150405", "20200131123060", "ERR parsing time \"20200131123060\": second out of range"},
      {"20060102150405", "20200131123059.5", "2020-01-31 12:30:59.5 +0000 UTC"},
      {"20060102150405", "20200131123059,123456789", "2020-01-31 12:30:59.123456789 +0000 UTC"},
      {"20060102150405", "20200131123059.1234567891234", "2020-01-31 12:30:59.123456789 +0000 UTC"},
      {"20060102150405", "20200131123059.", "ERR parsing time \"20200131123059.\": extra text: \".\""},
      {"150405", "143000", "0000-01-01 14:30:00 +0000 UTC"},
      {"150405", "240000", "ERR parsing time \"240000\": hour out of range"},
      {"150405", "14300", "ERR parsing time \"14300\" as \"150405\": cannot parse \"0\" as \"05\""},
      {"000005", "000045", "0000-01-01 00:00:45 +0000 UTC"},
      {"000005", "000060", "ERR parsing time \"000060\": second out of range"},
      {"000005", "123456", "ERR parsing time \"123456\" as \"000005\": cannot parse \"123456\" as \"0000\""},
      {"02-01-2006", "31-12-2019", "2019-12-31 00:00:00 +0000 UTC"},
      {"02-01-2006", "2019-12-31",
       "ERR parsing time \"2019-12-31\" as \"02-01-2006\": cannot parse \"19-12-31\" as \"-\""},
      {"2006-01-02", "2021-02-03x", "ERR parsing time \"2021-02-03x\": extra text: \"x\""},
      {"2006-01-02", "2021/02/03",
       "ERR parsing time \"2021/02/03\" as \"2006-01-02\": cannot parse \"/02/03\" as \"-\""},
      {"2006 - 01", "2021 x 01", "ERR parsing time \"2021 x 01\" as \"2006 - 01\": cannot parse \"x 01\" as \" - \""},
      {"2006  01", "2021 01", "2021-01-01 00:00:00 +0000 UTC"},
      {"2006 01", "2021   01", "2021-01-01 00:00:00 +0000 UTC"},
      {"2006 01", "202101", "ERR parsing time \"202101\" as \"2006 01\": cannot parse \"01\" as \" \""},
      {"2006", "2021 ", "ERR parsing time \"2021 \": extra text: \" \""},
      {"2006 ", "2021", "2021-01-01 00:00:00 +0000 UTC"},
      {"06", "69", "1969-01-01 00:00:00 +0000 UTC"},
      {"06", "68", "2068-01-01 00:00:00 +0000 UTC"},
      {"06", "00", "2000-01-01 00:00:00 +0000 UTC"},
      {"06", "6", "ERR parsing time \"6\" as \"06\": cannot parse \"6\" as \"06\""},
      {"06", "-5", "1995-01-01 00:00:00 +0000 UTC"},
      {"2006", "-005", "ERR parsing time \"-005\" as \"2006\": cannot parse \"-005\" as \"2006\""},
      {"2006", "20x1rest", "ERR parsing time \"20x1rest\" as \"2006\": cannot parse \"rest\" as \"2006\""},
      {"1/2/2006", "3/4/2021", "2021-03-04 00:00:00 +0000 UTC"},
      {"01/02/2006", "3/04/2021",
       "ERR parsing time \"3/04/2021\" as \"01/02/2006\": cannot parse \"3/04/2021\" as \"01\""},
      {"Jan 2 2006", "jan 5 2021", "2021-01-05 00:00:00 +0000 UTC"},
      {"January 2 2006", "FEBRUARY 5 2021", "2021-02-05 00:00:00 +0000 UTC"},
      {"January 2 2006", "Febr 5 2021",
       "ERR parsing time \"Febr 5 2021\" as \"January 2 2006\": cannot parse \"Febr 5 2021\" as \"January\""},
      {"Mon Jan 2 2006", "Tue Jan 5 2021", "2021-01-05 00:00:00 +0000 UTC"},
      {"Mon Jan 2 2006", "xyz Jan 5 2021",
       "ERR parsing time \"xyz Jan 5 2021\" as \"Mon Jan 2 2006\": cannot parse \"xyz Jan 5 2021\" as \"Mon\""},
      {"Monday", "TUESDAY", "0000-01-01 00:00:00 +0000 UTC"},
      {"Janet", "Janet", "0000-01-01 00:00:00 +0000 UTC"},
      {"_2006", "_2021", "2021-01-01 00:00:00 +0000 UTC"},
      {"2006 _2 01", "2021  5 03", "2021-03-05 00:00:00 +0000 UTC"},
      {"2006 _2 01", "2021 15 03", "2021-03-15 00:00:00 +0000 UTC"},
      {"_2", " x", "ERR parsing time \" x\" as \"_2\": cannot parse \"x\" as \"_2\""},
      {"2006 002", "2021 060", "2021-03-01 00:00:00 +0000 UTC"},
      {"2006 002", "2020 060", "2020-02-29 00:00:00 +0000 UTC"},
      {"2006 002", "2021 366", "ERR parsing time \"2021 366\": day-of-year out of range"},
      {"2006 002", "2020 366", "2020-12-31 00:00:00 +0000 UTC"},
      {"2006 002", "2021 000", "ERR parsing time \"2021 000\": day-of-year out of range"},
      {"2006 002", "2021 00", "ERR parsing time \"2021 00\" as \"2006 002\": cannot parse \"00\" as \"002\""},
      {"2006 __2", "2021  60", "2021-03-01 00:00:00 +0000 UTC"},
      {"2006 01 002", "2021 03 032", "ERR parsing time \"2021 03 032\": day-of-year does not match month"},
      {"2006 002 02", "2021 032 02", "ERR parsing time \"2021 032 02\": day-of-year does not match day"},
      {"2 2006", "32 x", "ERR parsing time \"32 x\" as \"2 2006\": cannot parse \"x\" as \"2006\""},
      {"3:04PM", "3:04PM", "0000-01-01 15:04:00 +0000 UTC"},
      {"3:04PM", "12:04AM", "0000-01-01 00:04:00 +0000 UTC"},
      {"3:04PM", "12:04PM", "0000-01-01 12:04:00 +0000 UTC"},
      {"3:04PM", "13:04PM", "ERR parsing time \"13:04PM\": hour out of range"},
      {"3:04PM", "3:04pm", "ERR parsing time \"3:04pm\" as \"3:04PM\": cannot parse \"\" as \"PM\""},
      {"3:04pm", "12:04xm", "ERR parsing time \"12:04xm\" as \"3:04pm\": cannot parse \"\" as \"pm\""},
      {"15 PM", "1 PM", "0000-01-01 13:00:00 +0000 UTC"},
      {"15:04", "23:60", "ERR parsing time \"23:60\": minute out of range"},
      {"2006-01-02 15:04:05.000", "2021-03-04 10:11:12.500", "2021-03-04 10:11:12.5 +0000 UTC"},
      {"2006-01-02 15:04:05.000", "2021-03-04 10:11:12.5",
       "ERR parsing time \"2021-03-04 10:11:12.5\" as \"2006-01-02 15:04:05.000\": cannot parse \".5\" as \".000\""},
      {"2006-01-02 15:04:05.000", "2021-03-04 10:11:12",
       "ERR parsing time \"2021-03-04 10:11:12\" as \"2006-01-02 15:04:05.000\": cannot parse \"\" as \".000\""},
      {"2006-01-02 15:04:05.999", "2021-03-04 10:11:12.5", "2021-03-04 10:11:12.5 +0000 UTC"},
      {"2006-01-02 15:04:05.999", "2021-03-04 10:11:12", "2021-03-04 10:11:12 +0000 UTC"},
      {"05.999", "01.123456789123", "ERR parsing time \"01.123456789123\": extra text: \"123\""},
      {"05.000000000000", "01.123456789123", "0000-01-01 00:00:01.123456789 +0000 UTC"},
      {"05 .000", "01.5 .500", "ERR parsing time \"01.5 .500\" as \"05 .000\": cannot parse \".5 .500\" as \" \""},
      {"5", ".6", "0000-01-01 00:00:00.6 +0000 UTC"},
      {".000", ".-12", "ERR parsing time \".-12\": fractional second out of range"},
      {".000", ".+12", "0000-01-01 00:00:00.012 +0000 UTC"},
      {".000", ".1x3", "ERR parsing time \".1x3\" as \".000\": cannot parse \"\" as \".000\""},
      {"2006-01-02T15:04:05Z07:00", "2021-03-04T10:11:12Z", "2021-03-04 10:11:12 +0000 UTC"},
      {"2006-01-02T15:04:05Z07:00", "2021-03-04T10:11:12.123+05:30", "2021-03-04 10:11:12.123 +0530 +0530"},
      {"2006-01-02T15:04:05Z07:00", "2021-03-04T10:11:12-07:00", "2021-03-04 10:11:12 -0700 -0700"},
      {"2006-01-02 -0700", "2021-03-04 +0100", "2021-03-04 00:00:00 +0100 +0100"},
      {"2006-01-02 -0700", "2021-03-04 +0199", "2021-03-04 00:00:00 +0239 +0239"},
      {"2006-01-02 -0700", "2021-03-04 +01x0",
       "ERR parsing time \"2021-03-04 +01x0\" as \"2006-01-02 -0700\": cannot parse \"\" as \"-0700\""},
      {"2006-01-02 -07", "2021-03-04 +05", "2021-03-04 00:00:00 +0500 +0500"},
      {"2006-01-02 -07", "2021-03-04 ++03", "ERR parsing time \"2021-03-04 ++03\": extra text: \"3\""},
      {"2006-01-02 -070000", "2021-03-04 +053012", "2021-03-04 00:00:00 +0530 +0530"},
      {"2006-01-02 -07:00:00", "2021-03-04 +05:30:12", "2021-03-04 00:00:00 +0530 +0530"},
      {"2006-01-02 -07:00:00", "2021-03-04 -00:00:01", "2021-03-04 00:00:00 +0000 UTC"},
      {"2006-01-02 Z070000", "2021-03-04 Z",
       "ERR parsing time \"2021-03-04 Z\" as \"2006-01-02 Z070000\": cannot parse \"Z\" as \"Z070000\""},
      {"2006-01-02 Z07", "2021-03-04 Z", "2021-03-04 00:00:00 +0000 UTC"},
      {"2006-01-02 MST", "2021-03-04 UTC", "2021-03-04 00:00:00 +0000 UTC"},
      {"2006-01-02 MST", "2021-03-04 XYZ", "2021-03-04 00:00:00 +0000 XYZ"},
      {"2006-01-02 MST", "2021-03-04 GMT+3", "2021-03-04 03:00:00 +0300 GMT+3"},
      {"2006-01-02 MST", "2021-03-04 GMT+24", "ERR parsing time \"2021-03-04 GMT+24\": extra text: \"+24\""},
      {"2006-01-02 MST", "2021-03-04 ChST", "2021-03-04 00:00:00 +0000 ChST"},
      {"2006-01-02 MST", "2021-03-04 ABCDT", "2021-03-04 00:00:00 +0000 ABCDT"},
      {"2006-01-02 MST", "2021-03-04 ABCD",
       "ERR parsing time \"2021-03-04 ABCD\" as \"2006-01-02 MST\": cannot parse \"ABCD\" as \"MST\""},
      {"2006-01-02 MST", "2021-03-04 +03", "2021-03-04 00:00:00 +0000 +03"},
      {"2006-01-02 MST", "2021-03-04 Abc",
       "ERR parsing time \"2021-03-04 Abc\" as \"2006-01-02 MST\": cannot parse \"Abc\" as \"MST\""},
      {"2006-01-02 MST -0700", "2021-03-04 XYZ +0300", "2021-03-04 00:00:00 +0300 XYZ"},
      {"2006-01-02 MST -0700", "2021-03-04 UTC +0300", "2021-03-04 00:00:00 +0000 UTC"},
      {"", "", "0000-01-01 00:00:00 +0000 UTC"},
      {"", "x", "ERR parsing time \"x\": extra text: \"x\""},
      {"abc", "abc", "0000-01-01 00:00:00 +0000 UTC"},
      {"9999-12-31", "9999-12-31", "ERR parsing time \"9999-12-31\" as \"9999-12-31\": cannot parse \"-31\" as \"2\""},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every row
  // that differs.
  for (const ParseCase& c : cases) {
    // The layout and value are added to the message because the loop gives all rows the same
    // source position.
    EXPECT_EQ(Result(ParseTime(c.layout, c.value)), c.want) << c.layout << " / " << c.value;
  }
}

// February 2021 has 28 days, so every element reads well and the failure comes from the later
// range check. By then year, month and day are known, and this test makes sure no half-built date
// leaks out with the error.
TEST(ParseTime, FailureGivesTheZeroTime) {
  util::Result<Time> r = ParseTime("20060102", "20210230");
  // Stops here if the parse succeeded, since the value check below has meaning only for a failure.
  ASSERT_TRUE(r.err);
  EXPECT_TRUE(r.value.IsZero());
}

// Looks at the parts of a parsed time instead of its text, which would not show a wrong instant
// hidden behind a right-looking wall clock.
TEST(ParseTime, ParsedFieldsAndZone) {
  util::Result<Time> r = ParseTime("2006-01-02T15:04:05.999999999Z07:00", "2021-03-04T10:11:12.123456789+05:30");
  ASSERT_FALSE(r.err) << r.err.Text();
  // All nine fraction digits must survive; going through a floating-point number of seconds would
  // lose the last ones.
  EXPECT_EQ(r.value.Nanosecond(), 123456789);
  EXPECT_EQ(r.value.ZoneOffset(), 5 * 3600 + 30 * 60);
  // 1614852672 is 2021-03-04 10:11:12 read as UTC. The wall clock is 5:30 ahead of UTC, so the
  // offset is subtracted to get the instant.
  EXPECT_EQ(r.value.Unix(), 1614852672 - 5 * 3600 - 30 * 60);
  // 10:11:12 less 5:30 is 04:41:12 in UTC.
  EXPECT_EQ(r.value.UTC().Hour(), 4);
}

// Fixes the quoting used in error texts: quotes and backslashes get a backslash, while control
// bytes below space and bytes from 0x80 up become \x and two hex digits. Newline therefore comes
// out as \x0a, not \n, and a two-byte UTF-8 character as two separate escapes. Byte 0x7f is passed
// through unchanged.
TEST(ParseTime, QuotesBytesOutsidePrintableASCII) {
  // The first byte is not a digit, so the year fails before anything is consumed and the same nine
  // bytes appear twice in the message, as the whole value and as the part that could not be read.
  util::Result<Time> r = ParseTime("2006", std::string("a\xff\x01\n\"\\\x7f\xc3\xa9", 9));
  EXPECT_EQ(r.err.Text(),
            "parsing time \"a\\xff\\x01\\x0a\\\"\\\\\x7f\\xc3\\xa9\" as \"2006\": "
            "cannot parse \"a\\xff\\x01\\x0a\\\"\\\\\x7f\\xc3\\xa9\" as \"2006\"");
}

// Sizes here are far beyond real input, so that work growing with the square of the length, a
// fixed buffer or an overflowing count would show up as a slow run, a crash or a wrong result.
TEST(ParseTime, HostileInputs) {
  // Long values and layouts are read in one pass and fail or succeed sanely.
  std::string digits(1 << 20, '1');
  // The first eight ones read as 1111-11-11, a valid date, so the error has to be about the extra
  // text and not about a range. The remaining 1048568 digits must be quoted in full, without
  // truncation.
  util::Result<Time> r = ParseTime("20060102", digits);
  ASSERT_TRUE(r.err);
  EXPECT_EQ(r.err.Text(), "parsing time \"" + digits + "\": extra text: \"" + digits.substr(8) + "\"");

  // 5000 & 0xfff is 5000 - 4096 = 904, so this layout behaves like one with 904 zeros. Writing
  // stops at nine digits whatever the count, which gives the point plus nine characters.
  std::string zeros = "." + std::string(5000, '0');
  // The platform keeps a fraction's digit count in 12 bits: 5000 & 0xfff.
  EXPECT_EQ(FormatTime(Time::Date(2021, 1, 1, 0, 0, 0, 123456789), zeros).size(), 1u + 9u);
  // Reading needs exactly the masked count of digits, here 904, and then keeps the first nine as
  // nanoseconds. The same layout string thus serves both directions.
  r = ParseTime(zeros, "." + std::string(904, '7'));
  ASSERT_FALSE(r.err) << r.err.Text();
  EXPECT_EQ(r.value.Nanosecond(), 777777777);

  // A run of spaces in the layout matches a run of another length in the value, here 100000
  // against 200000. The month after it proves that both runs were skipped to their ends.
  std::string spaces(100000, ' ');
  r = ParseTime("2006" + spaces + "01", "2021" + spaces + spaces + "03");
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.value.Month(), 3);
  // No "Jan" occurs in the run of J, so it is literal text and differs from "x" at once.
  EXPECT_TRUE(ParseTime(std::string(100000, 'J'), "x").err);
  // Zone abbreviations are short runs of capitals, so a run this long must be refused rather than
  // taken as a name.
  EXPECT_TRUE(ParseTime("MST", std::string(100000, 'G')).err);
  // The number after GMT is far too big for any integer type. It must end in an error, as "GMT+24"
  // does in the table above, and not in a wrapped-around offset.
  EXPECT_TRUE(ParseTime("MST", "GMT+" + std::string(100000, '9')).err);
}

// Repeats parsing with a local zone that has daylight saving time and old abbreviations, where
// offsets and names can match the zone. Under UTC these paths give made-up zones instead.
TEST(ParseTime, LocalZoneOffsetsAndAbbreviations) {
  // Checked before the zone is set: without a zone database the expected names could not be
  // produced, and the rows would fail for a reason unrelated to parsing.
  if (!ScopedTZ::HaveZone("Europe/Amsterdam")) GTEST_SKIP() << "no zone database";
  ScopedTZ tz("Europe/Amsterdam");
  // A known abbreviation fixes the offset, and the result is then shown in the zone's own rules
  // for that instant. Midnight CET on July 4 is 23:00 UTC the day before, shown as 01:00 CEST;
  // 02:30 CET on March 28 is 01:30 UTC, after the clocks moved, shown as 03:30 CEST. An offset
  // must be in use at that very time, so +0100 in July gives a made-up zone. When an offset and a
  // name disagree, as in "+0100 CEST", the offset sets the instant and the name is kept as
  // written.
  const ParseCase cases[] = {
      {"2006-01-02 -0700", "2021-01-04 +0100", "2021-01-04 00:00:00 +0100 CET"},
      {"2006-01-02 -0700", "2021-07-04 +0200", "2021-07-04 00:00:00 +0200 CEST"},
      {"2006-01-02 -0700", "2021-07-04 +0100", "2021-07-04 00:00:00 +0100 +0100"},
      {"2006-01-02 MST", "2021-01-04 CET", "2021-01-04 00:00:00 +0100 CET"},
      {"2006-01-02 MST", "2021-07-04 CET", "2021-07-04 01:00:00 +0200 CEST"},
      {"2006-01-02 MST", "2021-01-04 CEST", "2021-01-03 23:00:00 +0100 CET"},
      {"2006-01-02 -0700 MST", "2021-01-04 +0100 CEST", "2021-01-04 00:00:00 +0100 CEST"},
      {"2006-01-02 -0700 MST", "2021-01-04 +0100 CET", "2021-01-04 00:00:00 +0100 CET"},
      {"2006-01-02 MST", "2021-07-04 EST", "2021-07-04 00:00:00 +0000 EST"},
      {"2006-01-02 MST", "1800-07-04 LMT", "1800-07-04 00:00:00 +0019 LMT"},
      {"2006-01-02 MST", "2021-07-04 AMT", "2021-07-04 01:40:28 +0200 CEST"},
      {"2006-01-02 15:04 MST", "2021-03-28 02:30 CET", "2021-03-28 03:30:00 +0200 CEST"},
      {"2006-01-02 MST", "2021-07-04 UTC", "2021-07-04 00:00:00 +0000 UTC"},
      {"20060102", "20210704", "2021-07-04 00:00:00 +0000 UTC"},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Result(ParseTime(c.layout, c.value)), c.want) << c.layout << " / " << c.value;
  }
  // A wall clock without zone read in the local zone.
  util::Result<Time> r = ParseTimeInLocation("2006-01-02 15:04", "2021-07-04 10:00", Zone::Local());
  // The table's last row shows that ParseTime reads a zoneless value as UTC even with this local
  // zone; passing the local zone is what gives +0200 here.
  EXPECT_EQ(Result(r), "2021-07-04 10:00:00 +0200 CEST");
  // The wall clock stays 10:00 and only its offset changes, so this is an hour later as an instant
  // than the result above.
  r = ParseTimeInLocation("2006-01-02 15:04", "2021-07-04 10:00", Zone::Fixed("X", 3600));
  EXPECT_EQ(Result(r), "2021-07-04 10:00:00 +0100 X");
}

struct FormatCase {
  // Carries its own zone, so what is written does not depend on the local zone of the machine.
  Time t;
  const char* layout;
  const char* want;
};

// Writing has no error result, so odd years, offsets and near-miss layouts each need some fixed
// output, and the rows pin it.
TEST(FormatTime, MatchesThePlatform) {
  // A layout is split at the first element that fits. In "__2006", "__2" gives " 63", "0" is
  // literal and "06" gives "21". "Mont" stays as it is because a lower-case letter follows "Mon",
  // and ".0001" is no fraction because a digit follows the zeros, so its "01" is the month. Offset
  // -27015 is 7:30:15 west of UTC. Offset -30 has no whole minutes, so it prints as plus zero with
  // the seconds "-30". ".999" drops trailing zeros, and the point too if nothing is left.
  const FormatCase cases[] = {
      {Time::Date(2021, 3, 4, 0, 0, 0, 0, Zone::UTC()),
       "2006 06 01 1 Jan January 02 2 _2 002 __2 15 03 3 04 4 05 5 PM pm Mon Monday MST",
       "2021 21 03 3 Mar March 04 4  4 063  63 00 12 12 00 0 00 0 AM am Thu Thursday UTC"},
      {Time::Date(2021, 12, 25, 13, 5, 9, 120000000, Zone::UTC()),
       "2006 06 01 1 Jan January 02 2 _2 002 __2 15 03 3 04 4 05 5 PM pm Mon Monday MST",
       "2021 21 12 12 Dec December 25 25 25 359 359 13 01 1 05 5 09 9 PM pm Sat Saturday UTC"},
      {Time::Date(0, 1, 1, 0, 0, 0, 0, Zone::UTC()),
       "2006 06 01 1 Jan January 02 2 _2 002 __2 15 03 3 04 4 05 5 PM pm Mon Monday MST",
       "0000 00 01 1 Jan January 01 1  1 001   1 00 12 12 00 0 00 0 AM am Sat Saturday UTC"},
      {Time::Date(-1, 1, 1, 0, 0, 0, 0, Zone::UTC()), "2006 06 01-02 Mon 002", "-0001 01 01-01 Fri 001"},
      {Time::Date(-105, 6, 1, 0, 0, 0, 0, Zone::UTC()), "2006 06 01-02 Mon 002", "-0105 05 06-01 Sat 152"},
      {Time::Date(10000, 1, 1, 0, 0, 0, 0, Zone::UTC()), "2006 06 01-02 Mon", "10000 00 01-01 Sat"},
      {Time::Date(9999, 12, 31, 23, 59, 59, 999999999, Zone::UTC()), "2006-01-02 15:04:05.999999999 Monday 002",
       "9999-12-31 23:59:59.999999999 Friday 365"},
      {Time::Date(2020, 12, 31, 0, 0, 0, 0, Zone::UTC()), "002 __2 Mon", "366 366 Thu"},
      {Time::Date(2021, 1, 9, 0, 0, 0, 0, Zone::UTC()), "002 __2 _2 2", "009   9  9 9"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::UTC()),
       "-0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000 Z07:00:00",
       "+0000 +00:00 +00 +000000 +00:00:00 Z Z Z Z Z"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", 3600)),
       "-0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000 Z07:00:00 MST",
       "+0100 +01:00 +01 +010000 +01:00:00 +0100 +01:00 +01 +010000 +01:00:00 +0100"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", -27015)),
       "-0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000 Z07:00:00 MST",
       "-0730 -07:30 -07 -073015 -07:30:15 -0730 -07:30 -07 -073015 -07:30:15 -0730"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", -30)),
       "-0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000 Z07:00:00 MST",
       "+0000 +00:00 +00 +0000-30 +00:00:-30 +0000 +00:00 +00 +0000-30 +00:00:-30 +0000"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("ABC", 18000)),
       "-0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000 Z07:00:00 MST",
       "+0500 +05:00 +05 +050000 +05:00:00 +0500 +05:00 +05 +050000 +05:00:00 ABC"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::UTC()), ".000 .999 .0 .9 ,000 ,999 .000000000000 .999999999999",
       ".000  .0  ,000  .000000000 "},
      {Time::Date(2021, 3, 4, 5, 6, 7, 120000000, Zone::UTC()), ".000 .999 .0 .9 ,000 ,999 .000000000000 .999999999999",
       ".120 .12 .1 .1 ,120 ,12 .120000000 .12"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 123456789, Zone::UTC()), ".000 .999 .0 .9 ,000 ,999 .000000000000 .999999999999",
       ".123 .123 .1 .1 ,123 ,123 .123456789 .123456789"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 1, Zone::UTC()), ".000 .999 .0 .9 ,000 ,999 .000000000000 .999999999999",
       ".000  .0  ,000  .000000001 .000000001"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 8, Zone::UTC()),
       "Janet Mont Mondays _2006 __2006 002006 15a 1a 2a Januaryy MSTT PMM pmm .0001 .09 9999",
       "Janet Mont Thursdays _2021  63021 063021 05a 3a 4a Marchy UTCT AMM amm .0003 .09 9999"},
      {Time::Date(2021, 3, 4, 0, 30, 0, 0, Zone::UTC()), "3:04PM 03PM pm", "12:30AM 12AM am"},
      {Time::Date(2021, 3, 4, 12, 30, 0, 0, Zone::UTC()), "3:04PM 03PM pm", "12:30PM 12PM pm"},
      {Time::Date(2021, 3, 4, 23, 30, 0, 0, Zone::UTC()), "3:04PM 03PM pm", "11:30PM 11PM pm"},
      {Time::Date(2021, 3, 4, 0, 0, 0, 0, Zone::UTC()), "", ""},
      {Time::Date(2021, 3, 4, 0, 0, 0, 0, Zone::UTC()), "no elements here", "no elements here"},
  };
  // Each row is independent, and a mismatch does not stop the ones after it.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatTime(c.t, c.layout), c.want) << c.layout;
  }
}

// Starts from a non-empty string, so code that assigned to the output or cleared it first would
// fail here although it passes with an empty one.
TEST(FormatTime, AppendsToWhatIsThere) {
  std::string out = "at ";
  AppendTimeFormat(Time::Date(2019, 12, 31, 0, 0, 0, 0), "02-01-2006", &out);
  EXPECT_EQ(out, "at 31-12-2019");
}

// The offset of -3 hours has no name, and the fraction is one tenth of a second. A sign lost or
// applied the wrong way round in either direction would shift the instant by hours.
TEST(FormatTime, ReadsBackWhatItWrites) {
  const Time t = Time::Date(1987, 6, 5, 4, 3, 2, 100000000, Zone::Fixed("", -3 * 3600));
  // These three layouts all write year, seconds and a numeric offset, which is what is needed to
  // recover the instant without knowing the local zone.
  for (std::string_view layout : {kRFC3339Nano, kRFC1123Z, kRubyDate}) {
    // The formatted text is a temporary that lives until the end of this statement, long enough
    // for the parser's view of it.
    util::Result<Time> r = ParseTime(layout, FormatTime(t, layout));
    ASSERT_FALSE(r.err) << r.err.Text();
    // Compares whole seconds, because kRFC1123Z and kRubyDate do not write the fraction and so
    // cannot bring it back.
    EXPECT_EQ(r.value.Unix(), t.Unix()) << layout;
  }
}

}  // namespace
}  // namespace platform
