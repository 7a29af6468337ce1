// Points in time: an instant with nanosecond precision and the zone it is
// shown in. The zero value is January 1 of year 1, 00:00:00 UTC; year 0,
// negative years and years past 9999 are valid instants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/zone.h"

namespace platform {

// Nanoseconds, as durations are counted.
inline constexpr int64_t kNanosecond = 1;
inline constexpr int64_t kMicrosecond = 1000;
inline constexpr int64_t kMillisecond = 1000 * kMicrosecond;
inline constexpr int64_t kSecond = 1000 * kMillisecond;
inline constexpr int64_t kMinute = 60 * kSecond;
inline constexpr int64_t kHour = 60 * kMinute;

// "January" .. "December" for 1..12; "%!Month(13)" style text otherwise.
std::string MonthName(int64_t month);
// "Sunday" .. "Saturday" for 0..6; "%!Weekday(7)" style text otherwise.
std::string WeekdayName(int64_t weekday);

// True for leap years of the proleptic Gregorian calendar (year 0 is one).
bool IsLeapYear(int64_t year);
// The number of days in month (1..12) of year.
int DaysIn(int month, int64_t year);

// The calendar fields of a point in time in its zone, computed together.
struct CivilFields {
  int64_t year = 1;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int yday = 1;     // 1..366
  int weekday = 1;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Time {
 public:
  // The zero time: January 1, year 1, 00:00:00 UTC.
  Time() = default;

  // The time at the given wall clock in zone (UTC by default). Values out of
  // their usual ranges are normalised (month 13 is January of the next year,
  // day 0 the last day of the previous month, ...). For the local zone the
  // offset in force at that wall clock is used.
  static Time Date(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t min, int64_t sec, int64_t nsec,
                   Zone zone = Zone::UTC());
  // The instant sec seconds and nsec nanoseconds after 1970-01-01 UTC, shown in
  // the local zone.
  static Time Unix(int64_t sec, int64_t nsec);
  // The current time, shown in the local zone (no monotonic reading).
  static Time Now();

  // The same instant shown in UTC, in the local zone, or in zone.
  Time UTC() const;
  Time Local() const;
  Time In(Zone zone) const;

  // True for the zero time (January 1, year 1, 00:00:00 UTC, any zone).
  bool IsZero() const { return sec_ == 0 && nsec_ == 0; }
  // Comparisons of instants; the zone does not matter.
  bool Before(const Time& u) const { return sec_ < u.sec_ || (sec_ == u.sec_ && nsec_ < u.nsec_); }
  bool After(const Time& u) const { return u.Before(*this); }
  bool Equal(const Time& u) const { return sec_ == u.sec_ && nsec_ == u.nsec_; }
  // -1, 0 or +1 as this instant is before, equal to or after u.
  int Compare(const Time& u) const { return Before(u) ? -1 : After(u) ? 1 : 0; }

  // Calendar fields in the time's zone.
  CivilFields Fields() const;
  int64_t Year() const;
  int Month() const;    // 1..12
  int Day() const;      // 1..31
  int Weekday() const;  // 0 = Sunday
  int YearDay() const;  // 1..366
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Nanosecond() const { return static_cast<int>(nsec_); }
  // ISO 8601 year and week number.
  void ISOWeek(int64_t* year, int* week) const;

  // Seconds, milliseconds, microseconds and nanoseconds since 1970-01-01 UTC
  // (the finer ones wrap outside their int64 ranges).
  int64_t Unix() const;
  int64_t UnixMilli() const;
  int64_t UnixMicro() const;
  int64_t UnixNano() const;

  // The time d nanoseconds later (earlier for negative d).
  Time Add(int64_t d) const;
  // Nanoseconds from u to this time, clamped to the int64 range.
  int64_t Sub(const Time& u) const;
  // The time years, months and days later, normalised as Date does.
  Time AddDate(int64_t years, int64_t months, int64_t days) const;
  // The time rounded down (Truncate) or to the nearest, halves up (Round),
  // to a multiple of d nanoseconds counted from the zero time; unchanged for
  // d <= 0.
  Time Truncate(int64_t d) const;
  Time Round(int64_t d) const;
  // Daylight saving time is in force: only ever in the local zone.
  bool IsDST() const;
  // The time as a call that makes it:
  // "time.Date(2021, time.December, 1, 12, 30, 0, 0, time.UTC)", with
  // time.Local or time.Location("NAME") for other zones.
  std::string GoString() const;

  // The zone the time is shown in (for the local zone: resolved for this
  // instant), its abbreviation and its offset in seconds east of UTC.
  const Zone& Location() const { return zone_; }
  std::string_view ZoneName() const { return zone_.Name(); }
  int32_t ZoneOffset() const { return zone_.Offset(); }

  // The time written by an example layout (see platform/layout.h).
  std::string Format(std::string_view layout) const;
  void AppendFormat(std::string_view layout, std::string* out) const;
  // The default text form: "2006-01-02 15:04:05.999999999 -0700 MST", e.g.
  // "2021-03-04 00:00:00 +0000 UTC".
  std::string String() const;

  // Internal representation: seconds since January 1 of year 1, 00:00:00 UTC.
  int64_t AbsSeconds() const { return sec_; }
  static Time FromAbs(int64_t abs_seconds, int32_t nsec, Zone zone);

 private:
  // Nanoseconds since the zero time, modulo d > 0 (never negative).
  int64_t Remainder(int64_t d) const;

  int64_t sec_ = 0;   // seconds since January 1, year 1, 00:00:00 UTC
  int32_t nsec_ = 0;  // 0..999999999
  Zone zone_;         // for kLocal: resolved for this instant
};

// A duration of d nanoseconds in its text form: "0s", "1.5µs", "2ms",
// "1h2m3.5s", "-1m0s" (the seconds always, minutes and hours when the
// duration reaches them; fractions without trailing zeros).
std::string DurationString(int64_t d);

// Appends the time in RFC 3339 with nanoseconds (trailing zeros of the
// fraction dropped; "Z" for UTC), the text the JSON writer puts between
// quotes for a time: 2021-03-04T00:00:00Z, 2021-03-04T10:11:12.5+01:00.
// Years outside 0..9999 cannot be written in RFC 3339: returns false and
// appends nothing (the JSON writer then fails).
bool AppendRFC3339Nano(const Time& t, std::string* out);

}  // namespace platform
