// Points in time in the value model: the type "time.Time" (Kind::kTime) with
// the methods a template may call on it, and the types its methods return:
// "time.Month", "time.Weekday", "time.Duration" and "*time.Location".
//
// Printing a time (%v, or the template engine printing it) uses
// Time::String(); as JSON a time is its RFC 3339 text with nanoseconds in
// quotes, and a year outside 0..9999 fails with
// "Time.MarshalJSON: year outside of range [0,9999]".
//
// Methods: every method of a time that takes arguments a template can give:
// Add(d), AddDate(y, m, d), After(t), Before(t), Day, Equal(t), Format(layout),
// GoString, Hour, In(loc), IsDST, IsZero, Local, Location, Minute, Month,
// Nanosecond, Round(d), Second, String, Sub(t), Truncate(d), UTC, Unix,
// UnixMilli, UnixMicro, UnixNano, Weekday, Year, YearDay. Clock, Date,
// ISOWeek, Zone and ZoneBounds exist but give several results, so templates
// cannot call them.
#pragma once

#include "platform/time.h"
#include "platform/value.h"

namespace platform {

template <>
struct Describe<Time> {
  // The descriptor of "time.Time".
  static const Type* Get();
};

// "time.Month" (Kind::kInt): prints as "January", ...
const Type* MonthType();
// "time.Weekday" (Kind::kInt): prints as "Sunday", ...
const Type* WeekdayType();
// "time.Duration" (Kind::kInt, nanoseconds): prints as "1h0m0s", ...; methods
// Abs, Hours, Microseconds, Milliseconds, Minutes, Nanoseconds, Round(m),
// Seconds, String, Truncate(m).
const Type* DurationType();
// "*time.Location" (a reference to a platform::Zone without visible fields):
// prints as "UTC", "Local" or the zone's abbreviation; method String.
const Type* LocationType();

}  // namespace platform
