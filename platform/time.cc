/*
 * Implements instants as seconds since year 1 plus nanoseconds, with calendar conversion,
 * arithmetic and text forms. Date, Unix, In and Add all end in FromAbs, which resolves a local
 * zone for the instant being built. Going the other way, Fields adds the zone's offset to get a
 * wall clock and splits it into days and time of day, and the calendar getters and AddDate build
 * on that. The nanosecond part must stay in 0..999999999, also before year 1, so code that changes
 * it carries into the seconds.
 */
#include "platform/time.h"

#include <time.h>

#include <limits>

#include "platform/layout.h"
#include "platform/quote.h"

namespace platform {

namespace {

// Seconds from 0001-01-01 to 1970-01-01, both 00:00:00 UTC.
constexpr int64_t kUnixToAbs = 62135596800;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixDaysFromAbs = 719162;
constexpr int64_t kSecondsPerDay = 86400;

// Wrapping arithmetic: instants near the ends of the int64 range wrap
// instead of overflowing.
int64_t WrapAdd(int64_t a, int64_t b) {
  // Signed overflow is undefined in C++, while unsigned arithmetic wraps, hence the casts.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrapMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

template <class T>
T FloorDiv(T a, T b) {
  // C++ division rounds toward zero; the correction makes it round down, so -1 / 400 gives -1 and
  // the remainder computed from it is never negative for a positive divisor.
  T q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) q--;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, month 1..12, by
// counting whole 400-year eras from March 1 of year 0.
// T is int64_t for years and days well inside its range, __int128 beyond.
template <class T>
T DaysFromCivil(T y, int m, T d) {
  // January and February count as the end of the previous year, which puts the leap day last,
  // where it cannot shift the other months.
  y -= m <= 2;
  T era = FloorDiv<T>(y, 400);
  T yoe = y - era * 400;                              // 0..399
  int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;  // 0..365, from March 1
  T doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;      // 0..146096
  // The day is simply added, so one outside its month carries over: day 0 is the last day of the
  // month before. 719468 is the day number of 1970-01-01 counted from March 1 of year 0. For that
  // date y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
  return era * 146097 + doe + d - 1 - 719468;
}

// The inverse of DaysFromCivil for a day count that fits int64.
void CivilFromDays(int64_t z, int64_t* year, int* month, int* day) {
  z += 719468;
  int64_t era = FloorDiv<int64_t>(z, 146097);
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would give 400, a year too many.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March, 0..11: doy 306 gives 10, which is January.
  int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2);
}

// The zone a time shows for the given instant: local zones are resolved.
Zone ResolveAt(const Zone& zone, int64_t unix_seconds) { return zone.IsLocal() ? Zone::LocalAt(unix_seconds) : zone; }

std::string OutOfRangeName(std::string_view type, int64_t v) {
  // The value is printed as unsigned, so -1 appears as 18446744073709551615.
  return "%!" + std::string(type) + "(" + std::to_string(static_cast<uint64_t>(v)) + ")";
}

}  // namespace

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysIn(int month, int64_t year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[(month - 1) % 12];
}

std::string MonthName(int64_t month) {
  static constexpr std::string_view kNames[12] = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
  if (month >= 1 && month <= 12) return std::string(kNames[month - 1]);
  return OutOfRangeName("Month", month);
}

std::string WeekdayName(int64_t weekday) {
  static constexpr std::string_view kNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
  if (weekday >= 0 && weekday <= 6) return std::string(kNames[weekday]);
  return OutOfRangeName("Weekday", weekday);
}

// nsec must already be in 0..999999999. The seconds are stored before the zone is resolved,
// because the lookup needs the instant.
Time Time::FromAbs(int64_t abs_seconds, int32_t nsec, Zone zone) {
  Time t;
  t.sec_ = abs_seconds;
  t.nsec_ = nsec;
  t.zone_ = ResolveAt(zone, t.Unix());
  return t;
}

Time Time::Date(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t min, int64_t sec, int64_t nsec,
                Zone zone) {
  int64_t wall;
  int32_t ns;
  constexpr int64_t kSmall = int64_t{1} << 32;
  // With each field below 2^32 in size, the years contribute at most about 1.4e17 seconds, far
  // inside int64. nsec needs no limit, since only its whole seconds are added.
  auto small = [](int64_t v) { return v > -kSmall && v < kSmall; };
  if (small(year) && small(month) && small(day) && small(hour) && small(min) && small(sec)) {
    // The usual case, in 64 bits: no sum below can overflow.
    int64_t m = month - 1;
    // Month 13 gives m = 12, which carries one year and leaves January; month 0 gives m = -1,
    // which becomes December of the year before.
    int64_t y = year + FloorDiv<int64_t>(m, 12);
    m -= FloorDiv<int64_t>(m, 12) * 12;
    int64_t days = DaysFromCivil<int64_t>(y, static_cast<int>(m) + 1, day);
    // Rounding down keeps ns non-negative: nsec of -1 takes one second off and leaves 999999999.
    int64_t extra = FloorDiv<int64_t>(nsec, kSecond);
    ns = static_cast<int32_t>(nsec - extra * kSecond);
    wall = days * kSecondsPerDay + hour * 3600 + min * 60 + sec + extra;
  } else {
    // Normalise in 128 bits: even extreme arguments cannot overflow here;
    // the instant is then cut to 64 bits, wrapping.
    __int128 m = static_cast<__int128>(month) - 1;
    __int128 y = static_cast<__int128>(year) + FloorDiv<__int128>(m, 12);
    m -= FloorDiv<__int128>(m, 12) * 12;
    __int128 days = DaysFromCivil<__int128>(y, static_cast<int>(m) + 1, day);
    constexpr __int128 kNs = 1000000000;
    __int128 total = (((days * 24 + hour) * 60 + min) * 60 + sec) * kNs + nsec;
    __int128 unix = FloorDiv<__int128>(total, kNs);
    ns = static_cast<int32_t>(total - unix * kNs);
    wall = static_cast<int64_t>(unix);
  }
  int64_t unix_seconds = wall;
  if (zone.IsLocal()) {
    // The offset in force at the wall clock: look it up at the wall clock
    // read as UTC, then again at the instant that gives, which settles the
    // cases near a change of offset (a skipped hour moves forward).
    int32_t offset = Zone::LocalAt(wall).Offset();
    // For example, if clocks go from +1 to +2 at 02:00, a wall clock of 02:30 is first looked up
    // at 02:30 UTC, giving +2, then at 00:30 UTC, giving +1. The result is 01:30 UTC, which is
    // shown as 03:30.
    if (offset != 0) offset = Zone::LocalAt(WrapAdd(wall, -offset)).Offset();
    unix_seconds = WrapAdd(wall, -offset);
  } else {
    unix_seconds = WrapAdd(wall, -zone.Offset());
  }
  return FromAbs(WrapAdd(unix_seconds, kUnixToAbs), ns, zone);
}

Time Time::Unix(int64_t sec, int64_t nsec) {
  if (nsec < 0 || nsec >= kSecond) {
    // This division rounds toward zero, so a negative nsec can leave a negative rest, which the
    // step below fixes by borrowing a second: -1 becomes 999999999 of the second before.
    int64_t n = nsec / kSecond;
    sec = WrapAdd(sec, n);
    nsec -= n * kSecond;
    if (nsec < 0) {
      nsec += kSecond;
      sec = WrapAdd(sec, -1);
    }
  }
  return FromAbs(WrapAdd(sec, kUnixToAbs), static_cast<int32_t>(nsec), Zone::Local());
}

Time Time::Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return Unix(static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec));
}

Time Time::UTC() const { return In(Zone::UTC()); }
Time Time::Local() const { return In(Zone::Local()); }
Time Time::In(Zone zone) const { return FromAbs(sec_, nsec_, zone); }

CivilFields Time::Fields() const {
  CivilFields f;
  // With the offset added, the rest is plain UTC arithmetic on the wall clock.
  int64_t wall = WrapAdd(sec_, zone_.Offset());
  int64_t days = FloorDiv<int64_t>(wall, kSecondsPerDay);
  // Second of the day, 0..86399 even before year 1 because the days were rounded down.
  int64_t sod = wall - days * kSecondsPerDay;
  f.hour = static_cast<int>(sod / 3600);
  f.minute = static_cast<int>(sod / 60 % 60);
  f.second = static_cast<int>(sod % 60);
  // January 1 of year 1 was a Monday.
  f.weekday = static_cast<int>(days - FloorDiv<int64_t>(days + 1, 7) * 7 + 1);
  // CivilFromDays counts from 1970 while days counts from year 1. The zero time has days 0, so it
  // passes -719162 and gets back January 1 of year 1.
  int64_t unix_days = days - kUnixDaysFromAbs;
  CivilFromDays(unix_days, &f.year, &f.month, &f.day);
  f.yday = static_cast<int>(unix_days - DaysFromCivil<int64_t>(f.year, 1, 1) + 1);
  return f;
}

// Each of these getters computes the whole set of fields again; call Fields once when several are
// needed.
int64_t Time::Year() const { return Fields().year; }
int Time::Month() const { return Fields().month; }
int Time::Day() const { return Fields().day; }
int Time::Weekday() const { return Fields().weekday; }
int Time::YearDay() const { return Fields().yday; }
int Time::Hour() const { return Fields().hour; }
int Time::Minute() const { return Fields().minute; }
int Time::Second() const { return Fields().second; }

void Time::ISOWeek(int64_t* year, int* week) const {
  // The ISO week belongs to the year of its Thursday.
  CivilFields f = Fields();
  // Days since Monday: Monday gives 0, Sunday 6.
  int from_monday = (f.weekday + 6) % 7;
  // Moves to the Thursday of the same Monday-based week, 3 days ahead from a Monday and 3 back
  // from a Sunday. Friday 2021-01-01 leads to 2020-12-31, day 366 of its year, so the result is
  // week 53 of 2020.
  Time thursday = Time::FromAbs(WrapAdd(sec_, (3 - from_monday) * kSecondsPerDay), nsec_, zone_);
  CivilFields t = thursday.Fields();
  *year = t.year;
  *week = (t.yday - 1) / 7 + 1;
}

int64_t Time::Unix() const { return WrapAdd(sec_, -kUnixToAbs); }
// nsec_ counts forward even before 1970, so adding it rounds down: one millisecond before 1970 is
// -1 s plus 999 ms, giving -1.
int64_t Time::UnixMilli() const { return WrapAdd(WrapMul(Unix(), 1000), nsec_ / 1000000); }
int64_t Time::UnixMicro() const { return WrapAdd(WrapMul(Unix(), 1000000), nsec_ / 1000); }
int64_t Time::UnixNano() const { return WrapAdd(WrapMul(Unix(), kSecond), nsec_); }

Time Time::Add(int64_t d) const {
  int64_t dsec = d / kSecond;
  // Both parts are below one second in size, so the sum needs at most one carry or borrow. Adding
  // -1 to a whole second gives -1 here and ends as 999999999 of the second before.
  int64_t nsec = nsec_ + d % kSecond;
  if (nsec >= kSecond) {
    dsec++;
    nsec -= kSecond;
  } else if (nsec < 0) {
    dsec--;
    nsec += kSecond;
  }
  // The offset is looked up afresh for the new instant, so adding 24 hours across a change of
  // offset shifts the local wall clock.
  return FromAbs(WrapAdd(sec_, dsec), static_cast<int32_t>(nsec), zone_.IsLocal() ? Zone::Local() : zone_);
}

int64_t Time::Sub(const Time& u) const {
  // Computed in 128 bits because int64 nanoseconds reach only about 292 years, far less than two
  // instants can lie apart.
  __int128 d = (static_cast<__int128>(sec_) - u.sec_) * kSecond + (nsec_ - u.nsec_);
  if (d > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (d < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// Works on the wall clock, not on elapsed time, and leaves normalising to Date: January 31, 2021
// plus one month is February 31, which becomes March 3.
Time Time::AddDate(int64_t years, int64_t months, int64_t days) const {
  CivilFields f = Fields();
  return Date(WrapAdd(f.year, years), WrapAdd(f.month, months), WrapAdd(f.day, days), f.hour, f.minute, f.second, nsec_,
              zone_.IsLocal() ? Zone::Local() : zone_);
}

int64_t Time::Remainder(int64_t d) const {
  // Needs d > 0; Truncate and Round return early otherwise. The % result takes the sign of the
  // instant, so before the zero time d is added to bring it into 0..d-1.
  __int128 r = (static_cast<__int128>(sec_) * kSecond + nsec_) % d;
  return static_cast<int64_t>(r < 0 ? r + d : r);
}

Time Time::Truncate(int64_t d) const { return d <= 0 ? *this : Add(-Remainder(d)); }

Time Time::Round(int64_t d) const {
  if (d <= 0) return *this;
  int64_t r = Remainder(d);
  // r is below d, so doubling it fits in uint64 where it could overflow int64. An exact half fails
  // the test and goes up: with d = 10 and r = 5, 10 < 10 is false and 5 is added.
  if (static_cast<uint64_t>(r) + static_cast<uint64_t>(r) < static_cast<uint64_t>(d)) return Add(-r);
  return Add(d - r);
}

bool Time::IsDST() const {
  if (!zone_.IsLocal()) return false;
  time_t t = static_cast<time_t>(Unix());
  struct tm tm;
  // A failed sync or conversion, or an instant that time_t cannot hold, counts as no daylight
  // saving time. The sync runs before localtime_r, which reads the process's zone settings.
  if (!SyncLocalZone() || static_cast<int64_t>(t) != Unix() || localtime_r(&t, &tm) == nullptr) return false;
  return tm.tm_isdst > 0;
}

std::string Time::GoString() const {
  CivilFields f = Fields();
  std::string out = "time.Date(" + std::to_string(f.year) + ", time." + MonthName(f.month) + ", " +
                    std::to_string(f.day) + ", " + std::to_string(f.hour) + ", " + std::to_string(f.minute) + ", " +
                    std::to_string(f.second) + ", " + std::to_string(nsec_) + ", ";
  if (zone_.IsUTC()) {
    out += "time.UTC";
  } else if (zone_.IsLocal()) {
    out += "time.Local";
  } else {
    out += "time.Location(";
    // Quoting escapes any quote or backslash in the zone name, so it stays a single string
    // literal.
    QuoteTo(zone_.Name(), &out);
    out += ')';
  }
  out += ')';
  return out;
}

namespace {

// Appends u / 10^prec with prec fraction digits, trailing zeros (and a bare
// point) left out.
void AppendFraction(uint64_t u, int prec, std::string* out) {
  uint64_t pow = 1;
  for (int i = 0; i < prec; ++i) pow *= 10;
  *out += std::to_string(u / pow);
  uint64_t frac = u % pow;
  if (frac == 0) return;
  std::string digits = std::to_string(frac);
  // Restores the leading zeros that to_string drops: with prec 3, u = 1050 has frac 50, padded to
  // 050 and then trimmed to give 1.05.
  digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
  digits.erase(digits.find_last_not_of('0') + 1);
  *out += '.';
  *out += digits;
}

}  // namespace

std::string DurationString(int64_t d) {
  if (d == 0) return "0s";
  std::string out;
  uint64_t u = static_cast<uint64_t>(d);
  if (d < 0) {
    out += '-';
    // Negates in unsigned arithmetic, which also works for the smallest int64, whose magnitude
    // does not fit in int64.
    u = ~u + 1;
  }
  // Below one second a single unit is used, with the fraction carrying the smaller ones: 1500 ns
  // becomes 1.5µs.
  if (u < static_cast<uint64_t>(kSecond)) {
    if (u < static_cast<uint64_t>(kMicrosecond)) {
      out += std::to_string(u) + "ns";
    } else if (u < static_cast<uint64_t>(kMillisecond)) {
      AppendFraction(u, 3, &out);
      out += "\xc2\xb5s";  // U+00B5 MICRO SIGN
    } else {
      AppendFraction(u, 6, &out);
      out += "ms";
    }
    return out;
  }
  uint64_t hours = u / kHour, minutes = u / kMinute % 60;
  if (hours > 0) out += std::to_string(hours) + "h";
  // Tests the whole duration and not the minutes, so one hour is written 1h0m0s. Hours are the
  // largest unit and are not limited to 24.
  if (u >= static_cast<uint64_t>(kMinute)) out += std::to_string(minutes) + "m";
  AppendFraction(u % kMinute, 9, &out);
  out += 's';
  return out;
}

std::string Time::Format(std::string_view layout) const { return FormatTime(*this, layout); }
void Time::AppendFormat(std::string_view layout, std::string* out) const { AppendTimeFormat(*this, layout, out); }

std::string Time::String() const { return FormatTime(*this, "2006-01-02 15:04:05.999999999 -0700 MST"); }

bool AppendRFC3339Nano(const Time& t, std::string* out) {
  int64_t year = t.Year();
  // The year is the one shown in the time's own zone, so near the limits the same instant can pass
  // in one zone and fail in another. The check comes before the append, which leaves out untouched
  // on failure.
  if (year < 0 || year > 9999) return false;
  AppendTimeFormat(t, kRFC3339Nano, out);
  return true;
}

}  // namespace platform
