// Points in time in the value model: the type "time.Time" (Kind::Time) with
// the methods a template may call on it, and the named integer types
// "time.Month" and "time.Weekday" that two of them return.
//
// Printing a time (%v, or the template engine printing it) uses
// Time::String(); as JSON a time is its RFC 3339 text with nanoseconds in
// quotes, and a year outside 0..9999 fails with
// "Time.MarshalJSON: year outside of range [0,9999]".
//
// Methods: Format(layout), String, IsZero, Before(t), After(t), Equal(t),
// Year, Month, Day, Hour, Minute, Second, Nanosecond, Weekday, YearDay,
// Unix, UnixMilli, UnixMicro, UnixNano, UTC, Local, AddDate(y, m, d).
#pragma once

#include "platform/time.h"
#include "platform/value.h"

namespace platform {

template <>
struct Describe<Time> {
  // The descriptor of "time.Time".
  static const Type* Get();
};

// "time.Month" (Kind::Int): prints as "January", ...
const Type* MonthType();
// "time.Weekday" (Kind::Int): prints as "Sunday", ...
const Type* WeekdayType();

}  // namespace platform
