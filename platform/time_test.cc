/*
 * Checks calendar arithmetic, zone handling, text forms, comparisons and rounding of times and
 * durations against literal expected values. Many cases build an instant with Time::Date or
 * Time::Unix, apply an operation and compare the printed text, so a fault in String shows up
 * across several tests at once. Tests whose results depend on the local zone set TZ through
 * ScopedTZ first, and that object has to live until the last local lookup.
 */
#include "platform/time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/time_testing.h"

namespace platform {
namespace {

// Expected texts come from the reference platform.

TEST(Time, ZeroValue) {
  Time zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.String(), "0001-01-01 00:00:00 +0000 UTC");
  EXPECT_EQ(zero.Unix(), -62135596800);
  EXPECT_EQ(zero.UnixMilli(), -62135596800000);
  EXPECT_EQ(zero.UnixNano(), -6795364578871345152);  // wraps, as on the platform
  EXPECT_EQ(zero.Weekday(), 1);
  EXPECT_EQ(zero.YearDay(), 1);
  // Year 0 is a real year before the zero time. The next case shows that IsZero looks at the
  // instant and not at the clock fields: 01:00 at an offset of 3600 seconds is 00:00 UTC.
  EXPECT_FALSE(Time::Date(0, 1, 1, 0, 0, 0, 0).IsZero());
  EXPECT_TRUE(Time::Date(1, 1, 1, 1, 0, 0, 0, Zone::Fixed("", 3600)).IsZero());
}

TEST(Time, StringAndRFC3339) {
  struct Case {
    Time t;
    const char* string;
    const char* rfc3339;  // nullptr: the year cannot be written
  };
  // Offsets print in whole minutes, so -27015 seconds (7 h 30 min 15 s west) becomes -0730, and
  // -30 seconds becomes +0000 with a plus sign. Z is kept for UTC itself, so that last zone gives
  // +00:00. A zone without a name repeats its offset where the abbreviation would stand.
  const Case cases[] = {
      {Time::Date(2021, 3, 4, 0, 0, 0, 0), "2021-03-04 00:00:00 +0000 UTC", "2021-03-04T00:00:00Z"},
      {Time::Date(2021, 12, 25, 13, 5, 9, 120000000), "2021-12-25 13:05:09.12 +0000 UTC", "2021-12-25T13:05:09.12Z"},
      {Time::Date(0, 1, 1, 0, 0, 0, 0), "0000-01-01 00:00:00 +0000 UTC", "0000-01-01T00:00:00Z"},
      {Time::Date(9999, 12, 31, 23, 59, 59, 999999999), "9999-12-31 23:59:59.999999999 +0000 UTC",
       "9999-12-31T23:59:59.999999999Z"},
      {Time::Date(-1, 1, 1, 0, 0, 0, 0), "-0001-01-01 00:00:00 +0000 UTC", nullptr},
      {Time::Date(10000, 1, 1, 0, 0, 0, 0), "10000-01-01 00:00:00 +0000 UTC", nullptr},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", 3600)), "2021-03-04 05:06:07 +0100 +0100",
       "2021-03-04T05:06:07+01:00"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", -27015)), "2021-03-04 05:06:07 -0730 -0730",
       "2021-03-04T05:06:07-07:30"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("", -30)), "2021-03-04 05:06:07 +0000 +0000",
       "2021-03-04T05:06:07+00:00"},
      {Time::Date(2021, 3, 4, 5, 6, 7, 0, Zone::Fixed("ABC", 18000)), "2021-03-04 05:06:07 +0500 ABC",
       "2021-03-04T05:06:07+05:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.String(), c.string);
    // The starting x shows that the function appends to existing text, and that a failure leaves
    // that text as it was.
    std::string out = "x";
    bool ok = AppendRFC3339Nano(c.t, &out);
    if (c.rfc3339) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(out, "x" + std::string(c.rfc3339));
    } else {
      EXPECT_FALSE(ok) << c.string;
      EXPECT_EQ(out, "x");
    }
  }
}

TEST(Time, DateNormalisesOutOfRangeFields) {
  // Each excess carries into the next field: month 14 is February 2022, day 35 of it is 7 March,
  // hour 25 makes that 8 March 01:00, 61 minutes give 02:01, and 61 seconds plus the one carried
  // out of the nanoseconds give 02:02:02.
  EXPECT_EQ(Time::Date(2021, 14, 35, 25, 61, 61, 1000000005).String(), "2022-03-08 02:02:02.000000005 +0000 UTC");
  EXPECT_EQ(Time::Date(2021, -1, 0, -1, 0, 0, -1).String(), "2020-10-30 22:59:59.999999999 +0000 UTC");
  EXPECT_EQ(Time::Date(2021, 2, 29, 0, 0, 0, 0).String(), "2021-03-01 00:00:00 +0000 UTC");
}

TEST(Time, CalendarFields) {
  Time t = Time::Date(2021, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(t.Year(), 2021);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Day(), 4);
  EXPECT_EQ(t.Hour(), 5);
  EXPECT_EQ(t.Minute(), 6);
  EXPECT_EQ(t.Second(), 7);
  EXPECT_EQ(t.Nanosecond(), 8);
  EXPECT_EQ(t.Weekday(), 4);
  EXPECT_EQ(t.YearDay(), 63);
  EXPECT_EQ(t.Unix(), 1614834367);
  EXPECT_EQ(t.UnixNano(), 1614834367000000008);

  Time julian = Time::Date(-4713, 11, 24, 12, 0, 0, 0);
  EXPECT_EQ(julian.Weekday(), 1);
  EXPECT_EQ(julian.YearDay(), 328);
  EXPECT_EQ(julian.Unix(), -210866760000);

  // Fields are those of the time's zone.
  Time east = Time::Date(2021, 12, 31, 23, 30, 0, 0).In(Zone::Fixed("", 3600));
  EXPECT_EQ(east.Year(), 2022);
  EXPECT_EQ(east.YearDay(), 1);
  EXPECT_EQ(east.Hour(), 0);

  // An ISO week belongs to the year that holds its Thursday. 1 January 2021 is a Friday, so it
  // still counts to week 53 of 2020, together with 31 December.
  struct Week {
    Time t;
    int64_t year;
    int week;
  };
  for (const Week& w : {Week{t, 2021, 9}, Week{Time::Date(2021, 1, 1, 0, 0, 0, 0), 2020, 53},
                        Week{Time::Date(2020, 12, 31, 0, 0, 0, 0), 2020, 53}}) {
    int64_t year = 0;
    int week = 0;
    w.t.ISOWeek(&year, &week);
    EXPECT_EQ(year, w.year);
    EXPECT_EQ(week, w.week);
  }
}

TEST(Time, LeapYears) {
  EXPECT_TRUE(IsLeapYear(0));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2020));
  EXPECT_TRUE(IsLeapYear(-4));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2021));
  EXPECT_FALSE(IsLeapYear(-1));
  EXPECT_EQ(DaysIn(2, 2020), 29);
  EXPECT_EQ(DaysIn(2, 2100), 28);
  EXPECT_EQ(DaysIn(12, 2021), 31);
}

TEST(Time, ComparisonsIgnoreTheZone) {
  Time u = Time::Date(2021, 3, 4, 12, 0, 0, 0, Zone::Fixed("", 3600));
  Time v = Time::Date(2021, 3, 4, 11, 0, 0, 0);
  EXPECT_TRUE(u.Equal(v));
  EXPECT_FALSE(u.Before(v));
  EXPECT_FALSE(u.After(v));
  EXPECT_EQ(u.Compare(v), 0);
  Time w = v.Add(1);
  EXPECT_TRUE(v.Before(w));
  EXPECT_TRUE(w.After(u));
  EXPECT_EQ(w.Compare(v), 1);
  EXPECT_EQ(u.UTC().String(), "2021-03-04 11:00:00 +0000 UTC");
  EXPECT_EQ(v.In(Zone::Fixed("X", -3600)).String(), "2021-03-04 10:00:00 -0100 X");
}

TEST(Time, Arithmetic) {
  Time t = Time::Date(2021, 3, 4, 5, 6, 7, 8);
  // AddDate adds to the fields and then normalises as Date does: 4 March plus one month and 27
  // days is 31 April, which is 1 May. Likewise 31 January plus a month is 31 February, which
  // becomes 3 March.
  EXPECT_EQ(t.AddDate(0, 1, 27).String(), "2021-05-01 05:06:07.000000008 +0000 UTC");
  EXPECT_EQ(t.AddDate(-1, -15, 400).String(), "2020-01-08 05:06:07.000000008 +0000 UTC");
  EXPECT_EQ(Time::Date(2021, 1, 31, 10, 0, 0, 0).AddDate(0, 1, 0).String(), "2021-03-03 10:00:00 +0000 UTC");
  EXPECT_EQ(t.Add(-50 * kHour).String(), "2021-03-02 03:06:07.000000008 +0000 UTC");
  EXPECT_EQ(t.Add(-9).String(), "2021-03-04 05:06:06.999999999 +0000 UTC");
  // 2020 has 366 days, or 31622400 seconds, less the 5 nanoseconds. The next difference spans
  // about 2020 years, more than int64_t nanoseconds can hold (about 292 years), so Sub stops at
  // the maximum instead of wrapping.
  EXPECT_EQ(Time::Date(2021, 1, 1, 0, 0, 0, 0).Sub(Time::Date(2020, 1, 1, 0, 0, 0, 5)), 31622399999999995);
  EXPECT_EQ(Time::Date(2021, 1, 1, 0, 0, 0, 0).Sub(Time()), std::numeric_limits<int64_t>::max());
}

TEST(Time, ExtremeInstantsDoNotOverflow) {
  // Far beyond any calendar in use; the platform prints the same.
  EXPECT_EQ(Time::Unix(int64_t{1} << 62, 0).UTC().String(), "146138514283-06-19 07:45:04 +0000 UTC");
  EXPECT_EQ(Time::Unix(-(int64_t{1} << 62), 0).UTC().String(), "-146138510344-07-14 16:14:56 +0000 UTC");
  EXPECT_EQ(Time::Date(int64_t{1} << 40, 1, 1, 0, 0, 0, 0).String(), "-69596470732-04-15 09:59:28 +0000 UTC");
  // Only that nothing overflows: these wrap.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_FALSE(Time::Date(kMax, kMax, kMax, kMax, kMax, kMax, kMax).String().empty());
  EXPECT_FALSE(Time::Date(kMin, kMin, kMin, kMin, kMin, kMin, kMin).String().empty());
  EXPECT_FALSE(Time::Unix(kMax, kMax).String().empty());
  EXPECT_FALSE(Time::Unix(kMin, kMin).Local().String().empty());
  EXPECT_FALSE(Time().AddDate(kMax, kMax, kMax).Add(kMin).String().empty());
}

TEST(Time, DurationText) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  // Below a second the text uses a single unit with trailing zeros of the fraction dropped; from a
  // second on it uses h, m and s and keeps zero parts below the largest, as in 1h0m0s. Nothing is
  // rounded up: 999999 stays at 999.999 microseconds. The magnitude of kMin, ending in 808, does
  // not fit in int64_t.
  struct Case {
    int64_t d;
    const char* text;
  } cases[] = {
      {0, "0s"},
      {1, "1ns"},
      {-1, "-1ns"},
      {999, "999ns"},
      {1000, "1\u00b5s"},
      {1500, "1.5\u00b5s"},
      {999999, "999.999\u00b5s"},
      {1000000, "1ms"},
      {1234567, "1.234567ms"},
      {999999999, "999.999999ms"},
      {1000000000, "1s"},
      {1500000000, "1.5s"},
      {60 * kSecond, "1m0s"},
      {61 * kSecond, "1m1s"},
      {kHour, "1h0m0s"},
      {3661 * kSecond + 5, "1h1m1.000000005s"},
      {-3661 * kSecond, "-1h1m1s"},
      {100 * kHour, "100h0m0s"},
      {kMax, "2562047h47m16.854775807s"},
      {kMin, "-2562047h47m16.854775808s"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationString(c.d), c.text) << c.d;
}

TEST(Time, RoundAndTruncate) {
  // Multiples count from the zero time, before it too; halves round up.
  Time t = Time::Date(2021, 12, 1, 12, 30, 45, 123456789);
  EXPECT_EQ(t.Round(kHour).String(), "2021-12-01 13:00:00 +0000 UTC");
  EXPECT_EQ(t.Truncate(7 * kHour).String(), "2021-12-01 08:00:00 +0000 UTC");
  EXPECT_EQ(t.Round(1000).String(), "2021-12-01 12:30:45.123457 +0000 UTC");
  EXPECT_EQ(t.Round(0).String(), t.String());
  EXPECT_EQ(t.Truncate(-1).String(), t.String());
  // The unit is about 292 years. The time lies between its sixth multiple, in 1754, and its
  // seventh, in 2046, and the seventh is nearer.
  EXPECT_EQ(t.Round(std::numeric_limits<int64_t>::max()).String(), "2046-12-09 22:30:57.983430649 +0000 UTC");
  EXPECT_EQ(t.Truncate(std::numeric_limits<int64_t>::max()).String(), "1754-08-30 22:43:41.128654842 +0000 UTC");
  // Truncation works on the instant and not on the wall clock: a multiple of 24 hours is midnight
  // UTC, which shows as 01:00 in this zone.
  EXPECT_EQ(t.In(Zone::Fixed("CET", 3600)).Truncate(24 * kHour).String(), "2021-12-01 01:00:00 +0100 CET");
  Time early = Time::Date(-5, 1, 1, 0, 0, 0, 0);
  // Before the zero time Truncate still goes to the earlier multiple, 20:00 the day before.
  // Midnight is 4 hours past that and 3 hours short of the next one, so Round picks 03:00.
  EXPECT_EQ(early.Round(7 * kHour).String(), "-0005-01-01 03:00:00 +0000 UTC");
  EXPECT_EQ(early.Truncate(7 * kHour).String(), "-0006-12-31 20:00:00 +0000 UTC");
  Time late = Time::Date(12345, 1, 1, 0, 0, 0, 5);
  EXPECT_EQ(late.Round(3).String(), "12345-01-01 00:00:00.000000006 +0000 UTC");
  EXPECT_EQ(late.Truncate(3).String(), "12345-01-01 00:00:00.000000003 +0000 UTC");
}

TEST(Time, GoString) {
  Time t = Time::Date(2021, 12, 1, 12, 30, 45, 123456789);
  EXPECT_EQ(t.GoString(), "time.Date(2021, time.December, 1, 12, 30, 45, 123456789, time.UTC)");
  EXPECT_EQ(t.In(Zone::Fixed("", 3600)).GoString(),
            "time.Date(2021, time.December, 1, 13, 30, 45, 123456789, time.Location(\"\"))");
  EXPECT_EQ(t.In(Zone::Fixed("CET", 3600)).GoString(),
            "time.Date(2021, time.December, 1, 13, 30, 45, 123456789, time.Location(\"CET\"))");
  EXPECT_EQ(Time::Date(-5, 1, 1, 0, 0, 0, 0).GoString(), "time.Date(-5, time.January, 1, 0, 0, 0, 0, time.UTC)");
  EXPECT_FALSE(t.IsDST());
}

TEST(Time, NamesOfMonthsAndWeekdays) {
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(13), "%!Month(13)");
  EXPECT_EQ(MonthName(-1), "%!Month(18446744073709551615)");
  EXPECT_EQ(WeekdayName(0), "Sunday");
  EXPECT_EQ(WeekdayName(6), "Saturday");
  EXPECT_EQ(WeekdayName(7), "%!Weekday(7)");
}

TEST(Time, LocalZone) {
  if (!ScopedTZ::HaveZone("Europe/Amsterdam")) GTEST_SKIP() << "no zone database";
  ScopedTZ tz("Europe/Amsterdam");
  struct Case {
    int64_t unix;
    const char* want;
  };
  // The second and third cases are one second apart, across the change to summer time. The year
  // 3000 pair checks that winter and summer offsets are still told apart far ahead. The LMT offset
  // is 19 min 32 s, of which the text shows +0019 while the clock keeps the seconds.
  const Case cases[] = {
      {0, "1970-01-01 01:00:00 +0100 CET"},
      {1616893199, "2021-03-28 01:59:59 +0100 CET"},
      {1616893200, "2021-03-28 03:00:00 +0200 CEST"},
      {-62167219200, "0000-01-01 00:19:32 +0019 LMT"},
      {32503680000, "3000-01-01 01:00:00 +0100 CET"},
      {32519313000, "3000-07-01 00:30:00 +0200 CEST"},
      {-1000000000000000, "-31686769-06-29 22:32:52 +0019 LMT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Time::Unix(c.unix, 0).String(), c.want) << c.unix;

  // Wall clocks in the local zone: a skipped hour moves forward, a repeated
  // one takes the later offset.
  EXPECT_EQ(Time::Date(2021, 3, 28, 2, 30, 0, 0, Zone::Local()).String(), "2021-03-28 03:30:00 +0200 CEST");
  EXPECT_EQ(Time::Date(2021, 3, 28, 1, 30, 0, 0, Zone::Local()).String(), "2021-03-28 01:30:00 +0100 CET");
  // 02:30 happens twice that night; 1635643800 is 01:30 UTC, the second time, at +0100. The first
  // would be 3600 less.
  EXPECT_EQ(Time::Date(2021, 10, 31, 2, 30, 0, 0, Zone::Local()).Unix(), 1635643800);
  EXPECT_EQ(Time::Date(0, 1, 1, 0, 30, 0, 0, Zone::Local()).String(), "0000-01-01 00:30:00 +0019 LMT");

  // A local time keeps showing local offsets after arithmetic.
  Time winter = Time::Date(2021, 3, 27, 12, 0, 0, 0, Zone::Local());
  // Add counts 24 elapsed hours while the clock jumps one hour ahead, so noon becomes 13:00.
  // AddDate moves the calendar day and keeps the clock at 12:00.
  EXPECT_EQ(winter.Add(24 * kHour).String(), "2021-03-28 13:00:00 +0200 CEST");
  EXPECT_EQ(winter.AddDate(0, 0, 1).String(), "2021-03-28 12:00:00 +0200 CEST");
  EXPECT_EQ(winter.UTC().Local().String(), winter.String());
}

TEST(Time, NowIsLocalAndRecent) {
  ScopedTZ tz("UTC");
  Time now = Time::Now();
  // A local time stays marked as local even when the zone in force is UTC.
  EXPECT_TRUE(now.Location().IsLocal());
  EXPECT_EQ(now.ZoneName(), "UTC");
  EXPECT_GT(now.Year(), 2020);
  EXPECT_EQ(now.String().find(" m="), std::string::npos);
}

}  // namespace
}  // namespace platform
