/*
 * Checks how a DTM segment becomes a date, and how that date is read, printed or, when unreadable,
 * shown as sent with a warning. The helper Date builds dates through EdiDate::Keep; the tests pass
 * them to Time, String, FormatAs and QuietString and compare the results with fixed texts or with
 * one another. Warnings go to standard error, so a StderrCapture must exist before the call whose
 * output is checked, and taking its text separates the output of successive calls.
 */
#include "deconstruct/edi_date.h"

#include <gtest/gtest.h>

#include "deconstruct/segments_testing.h"
#include "deconstruct/tables.h"
#include "platform/layout.h"
#include "util/stderr_capture_testing.h"

namespace deconstruct {
namespace {

using fixture::Segs;

// The date of value d and format name f, kept for the whole test program.
EdiDate Date(std::string_view d, std::string_view f) {
  // Returned dates can point into this arena, so it has to outlive them. It is created on the
  // first call, shared by later ones and not destroyed, so no order of destruction at exit
  // matters.
  static auto* texts = new TextArena;
  return EdiDate::Keep(d, f, *texts);
}

// The wanted values lie in the helper's arena and the found ones in the loop's, so equality has to
// rest on contents, not on where the texts are stored. Code 999 and a missing code both look up to
// an empty format name while the value is still kept.
TEST(DTMFindByUsage, TakesTheFirstSegmentWithTheQualifier) {
  struct Case {
    std::vector<edi::Segment> ss;
    const char* usage;
    EdiDate want;
  } cases[] = {
      {Segs({"DTM+329:19800515:102"}), "329", Date("19800515", "CCYYMMDD")},
      {Segs({"DTM+194:202001311230:203"}), "194", Date("202001311230", "CCYYMMDDHHMM")},
      {Segs({"DTM+193:20200131:999"}), "193", Date("20200131", "")},  // the code is not kept
      {Segs({"DTM+193:20200131"}), "193", Date("20200131", "")},
      {Segs({"DTM+273:20200101-20200131:711"}), "273", Date("20200101-20200131", "CCYYMMDD-CCYYMMDD")},
      {Segs({"DTM+329::102", "DTM+329:19800515:102"}), "329", Date("", "CCYYMMDD")},  // first wins, even empty
      {Segs({"DTM+194:20200101:102"}), "206", {}},
      {Segs({"DTM+194:20200101:102"}), "194 ", {}},  // compared exactly
      {{}, "329", {}},
  };
  for (const Case& c : cases) {
    // Must stay alive until the comparison is done, because the found date's value lies in it.
    TextArena texts;
    EXPECT_EQ(DTMFindByUsage(c.ss, c.usage, texts), c.want) << c.usage;
  }
}

// A format without a date part leaves the date at 1 January of year 0, hence 0000-01-01 for
// 143000. A fraction makes the value longer than its format: 20200131235959.25 has 17 characters
// instead of 14, so String leaves the digit shortcut and goes through Time.
TEST(EdiDate, ReadsEachFormatAsAWholeValueInUTC) {
  struct Case {
    const char* date;
    const char* format;
    const char* time;  // the point in time's text form; null when Time fails
    const char* string;
  } cases[] = {
      {"19800515", "CCYYMMDD", "1980-05-15 00:00:00 +0000 UTC", "1980-05-15"},
      {"20200229", "CCYYMMDD", "2020-02-29 00:00:00 +0000 UTC", "2020-02-29"},
      {"202001311230", "CCYYMMDDHHMM", "2020-01-31 12:30:00 +0000 UTC", "2020-01-31"},
      {"20200131235959", "CCYYMMDDHHMMSS", "2020-01-31 23:59:59 +0000 UTC", "2020-01-31"},
      {"20200131235959.25", "CCYYMMDDHHMMSS", "2020-01-31 23:59:59.25 +0000 UTC", "2020-01-31"},
      {"143000", "HHMMSS", "0000-01-01 14:30:00 +0000 UTC", "0000-01-01"},
      {"143000.5", "HHMMSS", "0000-01-01 14:30:00.5 +0000 UTC", "0000-01-01"},
      {"000045", "Secondes", "0000-01-01 00:00:45 +0000 UTC", "0000-01-01"},
      {"000045.123", "Secondes", "0000-01-01 00:00:45.123 +0000 UTC", "0000-01-01"},
  };
  for (const Case& c : cases) {
    EdiDate d = Date(c.date, c.format);
    util::Result<platform::Time> t = d.Time();
    ASSERT_FALSE(t.err) << c.date << ": " << t.err.Text();
    EXPECT_EQ(t.value.String(), c.time);
    util::testing::StderrCapture capture;
    EXPECT_EQ(d.String(), c.string);
    // This layout has no shortcut, so FormatAs reads the date through Time and the time of day
    // must survive, as in 23:59:59 2020.
    EXPECT_EQ(d.FormatAs("15:04:05 2006"), t.value.Format("15:04:05 2006"));
    EXPECT_EQ(capture.Take(), "");
  }
}

TEST(EdiDate, ShowsAnUnreadableValueAsSentAndWarnsEachTime) {
  struct Case {
    const char* date;
    const char* format;
    const char* error;
  } cases[] = {
      {"20200101-20200131", "CCYYMMDD-CCYYMMDD", "Unknown date format"},
      {"20200131", "Weird", "Unknown date format"},
      {"20210229", "CCYYMMDD", "parsing time \"20210229\": day out of range"},
      {"19000229", "CCYYMMDD", "parsing time \"19000229\": day out of range"},
      {"20201301", "CCYYMMDD", "parsing time \"20201301\": month out of range"},
      {"1980051", "CCYYMMDD", "parsing time \"1980051\" as \"20060102\": cannot parse \"1\" as \"02\""},
      {"", "CCYYMMDD", "parsing time \"\" as \"20060102\": cannot parse \"\" as \"2006\""},
      {"20200131.5", "CCYYMMDD", "parsing time \"20200131.5\": extra text: \".5\""},
      {"202001311230.5", "CCYYMMDDHHMM", "parsing time \"202001311230.5\": extra text: \".5\""},
      // A fraction of a second takes a full stop; a comma is extra text.
      {"20200105123045,5", "CCYYMMDDHHMMSS", "parsing time \"20200105123045,5\": extra text: \",5\""},
      {"123045,5", "HHMMSS", "parsing time \"123045,5\": extra text: \",5\""},
      {"2020013112", "CCYYMMDDHHMM", "parsing time \"2020013112\" as \"200601021504\": cannot parse \"\" as \"04\""},
      {"20200131235960", "CCYYMMDDHHMMSS", "parsing time \"20200131235960\": second out of range"},
      {"240000", "HHMMSS", "parsing time \"240000\": hour out of range"},
      {"123456", "Secondes", "parsing time \"123456\" as \"000005\": cannot parse \"123456\" as \"0000\""},
      {"000060", "Secondes", "parsing time \"000060\": second out of range"},
      {"2020 131", "CCYYMMDD", "parsing time \"2020 131\" as \"20060102\": cannot parse \" 131\" as \"01\""},
  };
  for (const Case& c : cases) {
    EdiDate d = Date(c.date, c.format);
    util::Result<platform::Time> t = d.Time();
    EXPECT_EQ(t.err.Text(), c.error);
    // Holds for the comma cases too, where Time drops a successfully parsed point in time and
    // returns a zero one with its own error.
    EXPECT_TRUE(t.value.IsZero());
    util::testing::StderrCapture capture;
    EXPECT_EQ(d.String(), c.date);
    EXPECT_EQ(d.FormatAs("2006"), c.date);
    std::string line =
        std::string("EdiDate: Invalid date ") + c.date + " for format " + c.format + ": " + c.error + "\n";
    // One line comes from String and one from FormatAs. The second call finds the line remembered
    // by the first under the same value and format, yet still has to write it.
    EXPECT_EQ(capture.Take(), line + line);
  }
  EXPECT_TRUE(Date("x", "CCYYMMDD-CCYYMMDD").Time().err == ErrUnknownDateFormat);
  // An empty format name has no layout either, so Time fails here although printing such a date
  // gives no warning.
  EXPECT_TRUE(Date("x", "").Time().err == ErrUnknownDateFormat);
}

TEST(EdiDate, WithoutAFormatIsShownAsSentSilently) {
  util::testing::StderrCapture capture;
  EXPECT_EQ(Date("20200131", "").String(), "20200131");
  EXPECT_EQ(EdiDate().String(), "");
  // Starts non-empty to show that QuietString clears it even when there is nothing to warn about.
  std::string warning = "x";
  EXPECT_EQ(Date("20200131", "").QuietString(&warning), "20200131");
  EXPECT_EQ(warning, "");
  EXPECT_EQ(capture.Take(), "");
}

// String takes a shortcut for plain dates; it must give what reading and
// writing by layout give, warnings included. QuietString gives the same
// text and the line String wrote, and writes nothing.
TEST(EdiDate, StringAndQuietStringAgreeWithFormatAs) {
  const char* formats[] = {"CCYYMMDD", "CCYYMMDDHHMM", "CCYYMMDDHHMMSS", "HHMMSS", "Secondes", "Weird", ""};
  // Some values have a plain date's width without being digits: 2020-1-1 is 8 characters, and the
  // four full-width digits are 12 bytes in UTF-8, so the digit check has to turn them down.
  const char* dates[] = {"20200131",         "20200229",       "20210229",
                         "00000101",         "99991231",       "20201301",
                         "20200100",         "2020013",        "202001311",
                         "2020-1-1",         "202001312359",   "202001312400",
                         "202001312360",     "20200131235959", "20200131235960",
                         "20200131235959.5", "19000229",       "20000229",
                         "143000",           "000045",         "",
                         "２０２０"};
  for (const char* f : formats) {
    for (const char* d : dates) {
      EdiDate date = Date(d, f);
      util::testing::StderrCapture capture;
      std::string fast = date.String();
      // Taken before FormatAs runs, so that each call's warnings are compared separately.
      std::string fast_warnings = capture.Take();
      std::string slow = date.FormatAs(kDateLayout);
      EXPECT_EQ(fast, slow) << d << " " << f;
      EXPECT_EQ(fast_warnings, capture.Take()) << d << " " << f;
      std::string warning;
      EXPECT_EQ(date.QuietString(&warning), fast) << d << " " << f;
      // The captured text ends in a line feed that QuietString leaves out, so one is added, but
      // only when there is a warning.
      EXPECT_EQ(warning.empty() ? "" : warning + "\n", fast_warnings) << d << " " << f;
      EXPECT_EQ(capture.Take(), "");
    }
  }
}

// FormatAs takes the same shortcut for the two common layouts: where it
// does, reading the date and writing it by the layout gives the same text.
TEST(EdiDate, PlainFormatAsAgreesWithReadingAndWritingByLayout) {
  const char* formats[] = {"CCYYMMDD", "CCYYMMDDHHMM", "CCYYMMDDHHMMSS", "HHMMSS", "Secondes", ""};
  const char* dates[] = {"20200131",
                         "20200229",
                         "20210229",
                         "00000101",
                         "09991231",
                         "99991231",
                         "20201301",
                         "20200100",
                         "202001311",
                         "202001312359",
                         "202001312400",
                         "20200131235959",
                         "20200131235960",
                         "19000229",
                         "20000229",
                         "143000",
                         ""};
  int shortcuts = 0;
  for (std::string_view as : {kDateLayout, kDayFirstLayout, std::string_view("01/02/2006")}) {
    for (const char* f : formats) {
      for (const char* d : dates) {
        std::string out;
        // False means the general path would handle this combination, so there is nothing to
        // compare.
        if (!EdiDate::PlainFormatAs(d, f, as, &out)) continue;
        ++shortcuts;
        EXPECT_NE(as, "01/02/2006");
        util::Result<platform::Time> t = Date(d, f).Time();
        ASSERT_FALSE(t.err) << d << " " << f;
        // The expected text comes straight from Time and FormatTime, because FormatAs would take
        // the same shortcut. For 20200131 the day-first layout must give 31-01-2020.
        EXPECT_EQ(out, platform::FormatTime(t.value, as)) << d << " " << f << " " << as;
      }
    }
  }
  // Without this the test would pass even if the shortcut refused everything. Here 8 pairs of
  // value and format are plain, each in two layouts, which makes 16.
  EXPECT_GT(shortcuts, 0);
}

}  // namespace
}  // namespace deconstruct
