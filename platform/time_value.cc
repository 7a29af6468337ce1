#include "platform/time_value.h"

#include <span>

#include "platform/layout.h"

namespace platform {

namespace {

extern const Type kTimeType;
extern const Type kMonthType;
extern const Type kWeekdayType;

const Time& Recv(const Value& v) { return *v.As<Time>(); }

// Named integers printed through their String method.
CallResult MonthString(const Value& self, std::span<const Value>) {
  return {Value::OwnedString(MonthName(self.AsInt())), {}};
}
CallResult WeekdayString(const Value& self, std::span<const Value>) {
  return {Value::OwnedString(WeekdayName(self.AsInt())), {}};
}

const Method kMonthMethods[] = {{.name = "String", .result = &kStringType, .call = MonthString}};
const Method kWeekdayMethods[] = {{.name = "String", .result = &kStringType, .call = WeekdayString}};

const Type kMonthType{
    .kind = Kind::Int,
    .name = "time.Month",
    .methods = kMonthMethods,
    .text = [](const Value& self, std::string& out) { out += MonthName(self.AsInt()); },
};
const Type kWeekdayType{
    .kind = Kind::Int,
    .name = "time.Weekday",
    .methods = kWeekdayMethods,
    .text = [](const Value& self, std::string& out) { out += WeekdayName(self.AsInt()); },
};

const Type* const kStringParam[] = {&kStringType};
const Type* const kTimeParam[] = {&kTimeType};
const Type* const kThreeInts[] = {&kIntType, &kIntType, &kIntType};

// Accessor methods without parameters.
template <Value (*Get)(const Time&)>
CallResult Getter(const Value& self, std::span<const Value>) {
  return {Get(Recv(self)), {}};
}

Value GetString(const Time& t) { return Value::OwnedString(t.String()); }
Value GetIsZero(const Time& t) { return Value::Bool(t.IsZero()); }
Value GetYear(const Time& t) { return Value::Int(t.Year()); }
Value GetMonth(const Time& t) { return Value::TypedInt(&kMonthType, t.Month()); }
Value GetDay(const Time& t) { return Value::Int(t.Day()); }
Value GetHour(const Time& t) { return Value::Int(t.Hour()); }
Value GetMinute(const Time& t) { return Value::Int(t.Minute()); }
Value GetSecond(const Time& t) { return Value::Int(t.Second()); }
Value GetNanosecond(const Time& t) { return Value::Int(t.Nanosecond()); }
Value GetWeekday(const Time& t) { return Value::TypedInt(&kWeekdayType, t.Weekday()); }
Value GetYearDay(const Time& t) { return Value::Int(t.YearDay()); }
Value GetUnix(const Time& t) { return Value::TypedInt(&kInt64Type, t.Unix()); }
Value GetUnixMilli(const Time& t) { return Value::TypedInt(&kInt64Type, t.UnixMilli()); }
Value GetUnixMicro(const Time& t) { return Value::TypedInt(&kInt64Type, t.UnixMicro()); }
Value GetUnixNano(const Time& t) { return Value::TypedInt(&kInt64Type, t.UnixNano()); }
Value GetUTC(const Time& t) { return Value::Make(t.UTC()); }
Value GetLocal(const Time& t) { return Value::Make(t.Local()); }

CallResult CallFormat(const Value& self, std::span<const Value> args) {
  return {Value::OwnedString(Recv(self).Format(args[0].AsString())), {}};
}
CallResult CallBefore(const Value& self, std::span<const Value> args) {
  return {Value::Bool(Recv(self).Before(Recv(args[0]))), {}};
}
CallResult CallAfter(const Value& self, std::span<const Value> args) {
  return {Value::Bool(Recv(self).After(Recv(args[0]))), {}};
}
CallResult CallEqual(const Value& self, std::span<const Value> args) {
  return {Value::Bool(Recv(self).Equal(Recv(args[0]))), {}};
}
CallResult CallAddDate(const Value& self, std::span<const Value> args) {
  return {Value::Make(Recv(self).AddDate(args[0].AsInt(), args[1].AsInt(), args[2].AsInt())), {}};
}

// In name order, the order in which methods are listed.
const Method kTimeMethods[] = {
    {.name = "AddDate", .params = kThreeInts, .result = &kTimeType, .call = CallAddDate},
    {.name = "After", .params = kTimeParam, .result = &kBoolType, .call = CallAfter},
    {.name = "Before", .params = kTimeParam, .result = &kBoolType, .call = CallBefore},
    {.name = "Day", .result = &kIntType, .call = Getter<GetDay>},
    {.name = "Equal", .params = kTimeParam, .result = &kBoolType, .call = CallEqual},
    {.name = "Format", .params = kStringParam, .result = &kStringType, .call = CallFormat},
    {.name = "Hour", .result = &kIntType, .call = Getter<GetHour>},
    {.name = "IsZero", .result = &kBoolType, .call = Getter<GetIsZero>},
    {.name = "Local", .result = &kTimeType, .call = Getter<GetLocal>},
    {.name = "Minute", .result = &kIntType, .call = Getter<GetMinute>},
    {.name = "Month", .result = &kMonthType, .call = Getter<GetMonth>},
    {.name = "Nanosecond", .result = &kIntType, .call = Getter<GetNanosecond>},
    {.name = "Second", .result = &kIntType, .call = Getter<GetSecond>},
    {.name = "String", .result = &kStringType, .call = Getter<GetString>},
    {.name = "UTC", .result = &kTimeType, .call = Getter<GetUTC>},
    {.name = "Unix", .result = &kInt64Type, .call = Getter<GetUnix>},
    {.name = "UnixMicro", .result = &kInt64Type, .call = Getter<GetUnixMicro>},
    {.name = "UnixMilli", .result = &kInt64Type, .call = Getter<GetUnixMilli>},
    {.name = "UnixNano", .result = &kInt64Type, .call = Getter<GetUnixNano>},
    {.name = "Weekday", .result = &kWeekdayType, .call = Getter<GetWeekday>},
    {.name = "Year", .result = &kIntType, .call = Getter<GetYear>},
    {.name = "YearDay", .result = &kIntType, .call = Getter<GetYearDay>},
};

const Type kTimeType{
    .kind = Kind::Time,
    .name = "time.Time",
    .methods = kTimeMethods,
    .text = [](const Value& self, std::string& out) { out += Recv(self).String(); },
    .json = [](const Value& self, std::string& out) -> util::Error {
      std::string text = "\"";
      if (!AppendRFC3339Nano(text, Recv(self))) {
        return util::Error::New("Time.MarshalJSON: year outside of range [0,9999]");
      }
      text += '"';
      out += text;
      return {};
    },
};

}  // namespace

const Type* Describe<Time>::Get() { return &kTimeType; }
const Type* MonthType() { return &kMonthType; }
const Type* WeekdayType() { return &kWeekdayType; }

}  // namespace platform
