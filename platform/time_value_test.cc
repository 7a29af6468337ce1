/*
 * Checks how points in time behave in the value model: their printed and JSON forms, the methods
 * reached by name, and the month, weekday, duration and location values those methods return. The
 * tests build a value, call it through CallMethod, then compare either the raw payload or the text
 * that Text() gives. Expectations are literal strings and exact numbers, so a change in spelling,
 * type name, clamping or rounding shows up here.
 */
#include "platform/time_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/fmt.h"
#include "platform/time_testing.h"

namespace platform {
namespace {

// Looks the method up by name and runs it on the receiver that FindMethod reports: the holder of a
// promoted method, otherwise v itself. Value::Call does not check arguments, so a test has to pass
// the number and types the method expects. An unknown name gives an error beside an invalid value.
CallResult CallMethod(const Value& v, std::string_view name, std::vector<Value> args = {}) {
  Value recv;
  const Method* m = v.FindMethod(name, &recv);
  if (m == nullptr) return {Value(), util::Error::New("no method " + std::string(name))};
  return recv.Call(*m, args);
}

// A value without a text form fails the test and gives an empty string.
std::string Text(const Value& v) {
  std::string out;
  EXPECT_TRUE(v.AppendTextForm(&out));
  return out;
}

TEST(TimeValue, TypeAndTextForm) {
  const Time t = Time::Date(2021, 3, 4, 5, 6, 7, 0);
  // ValueOf borrows t, which therefore has to outlive v; Value::Make, used elsewhere here, keeps
  // its own copy.
  Value v = ValueOf(t);
  EXPECT_EQ(v.kind(), Kind::kTime);
  EXPECT_EQ(v.type()->name, "time.Time");
  EXPECT_EQ(Text(v), "2021-03-04 05:06:07 +0000 UTC");
}

TEST(TimeValue, JsonForm) {
  // The opening bracket shows that the JSON form is appended to out and does not replace it.
  std::string out = "[";
  Value v = Value::Make(Time::Date(2021, 3, 4, 5, 6, 7, 500000000, Zone::Fixed("", 3600)));
  ASSERT_FALSE(v.type()->json(v, &out));
  EXPECT_EQ(out, "[\"2021-03-04T05:06:07.5+01:00\"");

  out.clear();
  Value far = Value::Make(Time::Date(10000, 1, 1, 0, 0, 0, 0));
  // Year 10000 is the first one past the range; the refused time must leave out untouched.
  util::Error err = v.type()->json(far, &out);
  EXPECT_EQ(err.Text(), "Time.MarshalJSON: year outside of range [0,9999]");
  EXPECT_EQ(out, "");
}

// Locations print their members with verbs other than the text verbs, as
// the platform's do; a fixed zone's cached zone is an address.
TEST(TimeValue, LocationMembers) {
  ScopedTZ tz("JST-9");  // no zone file: the local zone is UTC
  Value utc = CallMethod(Value::Make(Time::Date(2021, 1, 1, 0, 0, 0, 0)), "Location").value;
  Value local = CallMethod(Value::Make(Time::Date(2021, 1, 1, 0, 0, 0, 0).Local()), "Location").value;
  for (const Value& v : {utc, local}) {
    // %s and %x use the location's text, 555443 being the hex bytes of U, T and C, while %d goes
    // down into the members and marks the strings as unfit for the verb.
    EXPECT_EQ(Sprintf("%d|%s|%x|%+d", {v, v, v, v}),
              "&{%!d(string=UTC) [] [] %!d(string=) 0 0 0}|UTC|555443|&{%!d(string=UTC) [] [] %!d(string=) +0 +0 +0}");
    EXPECT_EQ(Sprintf("%#v", {v}),
              "&time.Location{name:\"UTC\", zone:[]time.zone(nil), tx:[]time.zoneTrans(nil), extend:\"\", "
              "cacheStart:0, cacheEnd:0, cacheZone:(*time.zone)(nil)}");
  }
  // The width carries down to the members, even inside the bad-verb notes: UTC is padded to five
  // columns.
  EXPECT_EQ(Sprintf("%5d|%t", {utc, utc}),
            "&{%!d(string=  UTC) [] [] %!d(string=     )     0     0     0}|&{%!t(string=UTC) [] [] %!t(string=) "
            "%!t(int64=0) %!t(int64=0) %!t(*time.zone=<nil>)}");
  Value cet = CallMethod(Value::Make(Time::Date(2021, 1, 1, 0, 0, 0, 0, Zone::Fixed("CET", 3600))), "Location").value;
  std::string d = Sprintf("%d", {cet});
  // The last member is an address that can differ between runs, so the text is cut at its last
  // space.
  EXPECT_EQ(d.substr(0, d.rfind(' ')),
            "&{%!d(string=CET) [{%!d(string=CET) 3600 %!d(bool=false)}] [{-9223372036854775808 0 %!d(bool=false) "
            "%!d(bool=false)}] %!d(string=) -9223372036854775808 9223372036854775807");
  std::string v = Sprintf("%#v", {cet});
  // Here the address stands in the last parentheses; cutting there still keeps the pointer's type
  // name.
  EXPECT_EQ(v.substr(0, v.rfind('(')),
            "&time.Location{name:\"CET\", zone:[]time.zone{time.zone{name:\"CET\", offset:3600, isDST:false}}, "
            "tx:[]time.zoneTrans{time.zoneTrans{when:-9223372036854775808, index:0x0, isstd:false, isutc:false}}, "
            "extend:\"\", cacheStart:-9223372036854775808, cacheEnd:9223372036854775807, cacheZone:(*time.zone)");
}

TEST(TimeValue, Methods) {
  Value v = Value::Make(Time::Date(2021, 3, 4, 5, 6, 7, 8));
  EXPECT_EQ(CallMethod(v, "Format", {Value::String("02-01-2006 15:04")}).value.AsString(), "04-03-2021 05:06");
  EXPECT_EQ(CallMethod(v, "Year").value.AsInt(), 2021);
  EXPECT_EQ(CallMethod(v, "Day").value.AsInt(), 4);
  // 31 days of January, 28 of February and 4 of March make 63.
  EXPECT_EQ(CallMethod(v, "YearDay").value.AsInt(), 63);
  EXPECT_EQ(CallMethod(v, "Nanosecond").value.AsInt(), 8);
  EXPECT_EQ(CallMethod(v, "Unix").value.AsInt(), 1614834367);
  EXPECT_EQ(CallMethod(v, "Unix").value.type()->name, "int64");
  EXPECT_FALSE(CallMethod(v, "IsZero").value.AsBool());
  EXPECT_EQ(CallMethod(v, "String").value.AsString(), "2021-03-04 05:06:07.000000008 +0000 UTC");

  // Month and Weekday are named integers that print as names.
  Value month = CallMethod(v, "Month").value;
  EXPECT_EQ(month.type(), MonthType());
  EXPECT_EQ(month.type()->name, "time.Month");
  EXPECT_EQ(month.AsInt(), 3);
  EXPECT_EQ(Text(month), "March");
  EXPECT_EQ(CallMethod(month, "String").value.AsString(), "March");
  Value weekday = CallMethod(v, "Weekday").value;
  EXPECT_EQ(weekday.type(), WeekdayType());
  EXPECT_EQ(Text(weekday), "Thursday");

  // Methods that give points in time own them.
  Value later = CallMethod(v, "AddDate", {Value::Int(0), Value::Int(1), Value::Int(-4)}).value;
  EXPECT_EQ(later.kind(), Kind::kTime);
  // One month after March 4 is April 4; four days less is day 0 of April, which normalizes to
  // March 31.
  EXPECT_EQ(Text(later), "2021-03-31 05:06:07.000000008 +0000 UTC");
  EXPECT_TRUE(CallMethod(v, "Before", {later}).value.AsBool());
  EXPECT_TRUE(CallMethod(later, "After", {v}).value.AsBool());
  // 06:06:07 one hour east of UTC is 05:06:07 UTC, the same instant as v, so Equal must hold
  // although the zones differ.
  Value shifted = Value::Make(Time::Date(2021, 3, 4, 6, 6, 7, 8, Zone::Fixed("", 3600)));
  EXPECT_TRUE(CallMethod(v, "Equal", {shifted}).value.AsBool());
  EXPECT_EQ(Text(CallMethod(shifted, "UTC").value), "2021-03-04 05:06:07.000000008 +0000 UTC");

  // A null receiver is accepted when only the existence of a method matters.
  EXPECT_EQ(v.FindMethod("Nope", nullptr), nullptr);
}

TEST(TimeValue, Durations) {
  Value t = Value::Make(Time::Date(2021, 12, 1, 12, 30, 45, 123456789));
  // The span back to the default Time is longer than the roughly 292 years that int64 nanoseconds
  // can hold, so Sub gives the largest duration.
  Value d = CallMethod(t, "Sub", {Value::Make(Time())}).value;
  EXPECT_EQ(d.type(), DurationType());
  EXPECT_EQ(d.type()->name, "time.Duration");
  EXPECT_EQ(Text(d), "2562047h47m16.854775807s");  // clamped

  // The named type matters: methods are found through the type descriptor, and a plain Value::Int
  // has none.
  auto dur = [](int64_t n) { return Value::TypedInt(DurationType(), n); };
  struct Case {
    int64_t d;
    double hours, minutes, seconds;
  } cases[] = {
      {1, 2.777777777777778e-13, 1.6666666666666667e-11, 1e-09},
      {999999, 2.777775e-07, 1.666665e-05, 0.000999999},
      {3661000000005, 1.0169444444458333, 61.01666666675, 3661.000000005},
      {-3661000000000, -1.0169444444444444, -61.016666666666666, -3661},
      {std::numeric_limits<int64_t>::max(), 2.5620477880152157e+06, 1.5372286728091294e+08, 9.223372036854776e+09},
  };
  for (const Case& c : cases) {
    // The doubles are compared exactly, so a conversion that loses even the last bit fails; the
    // streamed count names the failing case.
    EXPECT_EQ(CallMethod(dur(c.d), "Hours").value.AsFloat(), c.hours) << c.d;
    EXPECT_EQ(CallMethod(dur(c.d), "Minutes").value.AsFloat(), c.minutes) << c.d;
    EXPECT_EQ(CallMethod(dur(c.d), "Seconds").value.AsFloat(), c.seconds) << c.d;
  }
  constexpr int64_t kS = 1000000000;
  // Halves round away from zero, on both sides: 1.5s gives 2s and -1.5s gives -2s.
  EXPECT_EQ(CallMethod(dur(1500000000), "Round", {dur(kS)}).value.AsInt(), 2 * kS);
  EXPECT_EQ(CallMethod(dur(-1500000000), "Round", {dur(kS)}).value.AsInt(), -2 * kS);
  EXPECT_EQ(CallMethod(dur(999999999), "Round", {dur(kS)}).value.AsInt(), kS);
  // The nearest multiple of 3s lies above the int64 range, so the result stays at the maximum and
  // does not wrap.
  EXPECT_EQ(CallMethod(dur(std::numeric_limits<int64_t>::max()), "Round", {dur(3 * kS)}).value.AsInt(),
            std::numeric_limits<int64_t>::max());
  // Truncation goes toward zero: -3661s becomes -3660s, not -3720s.
  EXPECT_EQ(CallMethod(dur(-3661 * kS), "Truncate", {dur(60 * kS)}).value.AsInt(), -3660 * kS);
  // A zero unit leaves the duration unchanged.
  EXPECT_EQ(CallMethod(dur(5), "Truncate", {dur(0)}).value.AsInt(), 5);
  // The minimum has no positive counterpart in int64, so Abs gives the maximum.
  EXPECT_EQ(CallMethod(dur(std::numeric_limits<int64_t>::min()), "Abs").value.AsInt(),
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ(CallMethod(dur(-1234567), "Milliseconds").value.AsInt(), -1);
  EXPECT_EQ(CallMethod(dur(-1234567), "Microseconds").value.AsInt(), -1234);
}

}  // namespace
}  // namespace platform
