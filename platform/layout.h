// Reading and writing points in time by example layouts: a layout is the
// reference time Mon Jan 2 15:04:05 MST 2006 (zone -0700) written the way the
// text should look. The elements understood are
//   year 2006 06; month 01 1 Jan January; day 02 2 _2; day of year 002 __2;
//   hour 15 03 3; minute 04 4; second 05 5; PM pm; weekday Mon Monday;
//   zone MST -0700 -07:00 -07 -070000 -07:00:00 Z0700 Z07:00 Z07 Z070000
//   Z07:00:00; fractions of a second .000 .999 ,000 ,999 (any count of
//   digits, not followed by another digit). When reading, seconds may be
//   followed by a fraction that the layout does not name.
// Every other byte stands for itself.
#pragma once

#include <string>
#include <string_view>

#include "platform/time.h"
#include "util/error.h"
#include "util/result.h"

namespace platform {

// The predefined layouts.
inline constexpr std::string_view kLayoutReference = "01/02 03:04:05PM '06 -0700";
inline constexpr std::string_view kANSIC = "Mon Jan _2 15:04:05 2006";
inline constexpr std::string_view kUnixDate = "Mon Jan _2 15:04:05 MST 2006";
inline constexpr std::string_view kRubyDate = "Mon Jan 02 15:04:05 -0700 2006";
inline constexpr std::string_view kRFC822 = "02 Jan 06 15:04 MST";
inline constexpr std::string_view kRFC822Z = "02 Jan 06 15:04 -0700";
inline constexpr std::string_view kRFC850 = "Monday, 02-Jan-06 15:04:05 MST";
inline constexpr std::string_view kRFC1123 = "Mon, 02 Jan 2006 15:04:05 MST";
inline constexpr std::string_view kRFC1123Z = "Mon, 02 Jan 2006 15:04:05 -0700";
inline constexpr std::string_view kRFC3339 = "2006-01-02T15:04:05Z07:00";
inline constexpr std::string_view kRFC3339Nano = "2006-01-02T15:04:05.999999999Z07:00";
inline constexpr std::string_view kKitchen = "3:04PM";
inline constexpr std::string_view kStamp = "Jan _2 15:04:05";
inline constexpr std::string_view kStampMilli = "Jan _2 15:04:05.000";
inline constexpr std::string_view kStampMicro = "Jan _2 15:04:05.000000";
inline constexpr std::string_view kStampNano = "Jan _2 15:04:05.000000000";

// Appends t written by layout. Never fails: elements that cannot be shown
// for the time (a year below 0 for "06", ...) are written in a fixed
// fallback form (the year's digits as they come, ...).
void AppendTimeFormat(const Time& t, std::string_view layout, std::string* out);
// t written by layout.
std::string FormatTime(const Time& t, std::string_view layout);

// Reads value by layout. On failure the value is the zero time and the
// error one of, e.g.
//   parsing time "x" as "20060102": cannot parse "x" as "2006"
//   parsing time "20210230": day out of range
//   parsing time "2021-02-03x" as "2006-01-02": extra text: "x"
// A value that names no zone gives a time in UTC; one
// with an offset or abbreviation that the local zone uses at that time gives
// a local time; any other offset or abbreviation a fabricated fixed zone.
// Allocates only on failure.
util::Result<Time> ParseTime(std::string_view layout, std::string_view value);

// As ParseTime, but a value that names no zone is read as a wall clock in
// zone, and offsets and abbreviations are matched against zone.
util::Result<Time> ParseTimeInLocation(std::string_view layout, std::string_view value, Zone zone);

}  // namespace platform
