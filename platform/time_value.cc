/*
 * Describes times, months, weekdays, durations and locations to the value system, as constant Type
 * tables with names, methods and printing hooks. A method call arrives with its receiver and
 * arguments as Values; the function here unpacks them, runs the matching operation on the number,
 * Time or Zone, and returns the wrapped answer beside an error that is empty on success. Months,
 * weekdays and durations are unpacked with AsInt, times and locations with As.
 */
#include "platform/time_value.h"

#include <limits>
#include <memory>
#include <span>

#include "platform/bytes_value.h"
#include "platform/layout.h"

namespace platform {

namespace {

// The method tables name these types as parameters and results, and the types in turn name the
// tables. With extern each line is a declaration only; the definitions follow below and stay
// private to this namespace.
extern const Type kTimeType;
extern const Type kMonthType;
extern const Type kWeekdayType;
extern const Type kDurationType;
extern const Type kLocationType;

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
    .kind = Kind::kInt,
    .name = "time.Month",
    .methods = kMonthMethods,
    .text = [](const Value& self, std::string* out) { *out += MonthName(self.AsInt()); },
};
const Type kWeekdayType{
    .kind = Kind::kInt,
    .name = "time.Weekday",
    .methods = kWeekdayMethods,
    .text = [](const Value& self, std::string* out) { *out += WeekdayName(self.AsInt()); },
};

// Parameter lists, one entry for each argument in call order. The call functions read args by
// position, so a list and the functions that use it must change together.
const Type* const kStringParam[] = {&kStringType};
const Type* const kTimeParam[] = {&kTimeType};
const Type* const kThreeInts[] = {&kIntType, &kIntType, &kIntType};
const Type* const kDurationParam[] = {&kDurationType};
const Type* const kLocationParam[] = {&kLocationType};
const Type* const kAppendFormatParams[] = {BytesType(), &kStringType};

// ---- durations: "time.Duration", an int64 of nanoseconds

Value DurationOf(int64_t d) { return Value::TypedInt(&kDurationType, d); }

// d / unit as a float: the whole units, then the rest as a fraction.
double DurationIn(int64_t d, int64_t unit) {
  // Splitting first keeps precision: a large int64_t has more digits than a double can hold, while
  // the whole units and the remainder are each smaller. Division truncates towards zero and the
  // remainder takes the sign of d, so -90 minutes in hours is -1 + -0.5 = -1.5.
  return static_cast<double>(d / unit) + static_cast<double>(d % unit) / static_cast<double>(unit);
}

// d rounded to a multiple of m > 0, halves away from zero; the nearest
// representable duration when that overflows.
int64_t RoundDuration(int64_t d, int64_t m) {
  // The remainder takes the sign of d, so d - r is the neighbouring multiple on the side of zero
  // and cannot overflow. With m = 10, d = 14 has r = 4 and gives 10; d = 15 has r = 5 and gives
  // 20; d = -15 has r = -5 and gives -20.
  int64_t r = d % m;
  // The magnitude is taken unsigned because doubling it can pass the int64_t maximum; it is
  // smaller than m, so the doubled value still fits in 64 unsigned bits. The strict comparison
  // below sends an exact half away from zero.
  uint64_t ur = r < 0 ? ~static_cast<uint64_t>(r) + 1 : static_cast<uint64_t>(r);
  bool down = ur + ur < static_cast<uint64_t>(m);
  if (d < 0) {
    if (down) return d - r;
    int64_t d1 = 0;
    // One more step away from zero may leave the range; the built-in reports that, and the result
    // then stops at the limit.
    if (!__builtin_sub_overflow(d - r, m, &d1)) return d1;
    return std::numeric_limits<int64_t>::min();
  }
  if (down) return d - r;
  int64_t d1 = 0;
  if (!__builtin_add_overflow(d - r, m, &d1)) return d1;
  return std::numeric_limits<int64_t>::max();
}

template <Value (*Get)(int64_t)>
CallResult DurationGetter(const Value& self, std::span<const Value>) {
  return {Get(self.AsInt()), {}};
}

Value DurationAbs(int64_t d) {
  if (d >= 0) return DurationOf(d);
  // The minimum has no positive counterpart in int64_t, and negating it would overflow, so it
  // gives the maximum, one less than its true magnitude.
  return DurationOf(d == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -d);
}
Value DurationHours(int64_t d) { return Value::Float(DurationIn(d, kHour)); }
Value DurationMinutes(int64_t d) { return Value::Float(DurationIn(d, kMinute)); }
Value DurationSeconds(int64_t d) { return Value::Float(DurationIn(d, kSecond)); }
// Integer division drops the fraction towards zero, unlike the float results above: 1999999 ns is
// 1 millisecond and -1999999 ns is -1.
Value DurationMilliseconds(int64_t d) { return Value::TypedInt(&kInt64Type, d / kMillisecond); }
Value DurationMicroseconds(int64_t d) { return Value::TypedInt(&kInt64Type, d / kMicrosecond); }
Value DurationNanoseconds(int64_t d) { return Value::TypedInt(&kInt64Type, d); }
Value DurationText(int64_t d) { return Value::OwnedString(DurationString(d)); }

CallResult DurationRound(const Value& self, std::span<const Value> args) {
  int64_t d = self.AsInt(), m = args[0].AsInt();
  // A unit of zero or less returns d unchanged, which also keeps the remainder in RoundDuration
  // from dividing by zero.
  return {DurationOf(m <= 0 ? d : RoundDuration(d, m)), {}};
}
CallResult DurationTruncate(const Value& self, std::span<const Value> args) {
  int64_t d = self.AsInt(), m = args[0].AsInt();
  // Goes towards zero on both sides: -7 by 5 gives -7 - (-2) = -5.
  return {DurationOf(m <= 0 ? d : d - d % m), {}};
}

// In name order.
const Method kDurationMethods[] = {
    {.name = "Abs", .result = &kDurationType, .call = DurationGetter<DurationAbs>},
    {.name = "Hours", .result = &kFloat64Type, .call = DurationGetter<DurationHours>},
    {.name = "Microseconds", .result = &kInt64Type, .call = DurationGetter<DurationMicroseconds>},
    {.name = "Milliseconds", .result = &kInt64Type, .call = DurationGetter<DurationMilliseconds>},
    {.name = "Minutes", .result = &kFloat64Type, .call = DurationGetter<DurationMinutes>},
    {.name = "Nanoseconds", .result = &kInt64Type, .call = DurationGetter<DurationNanoseconds>},
    {.name = "Round", .params = kDurationParam, .result = &kDurationType, .call = DurationRound},
    {.name = "Seconds", .result = &kFloat64Type, .call = DurationGetter<DurationSeconds>},
    {.name = "String", .result = &kStringType, .call = DurationGetter<DurationText>},
    {.name = "Truncate", .params = kDurationParam, .result = &kDurationType, .call = DurationTruncate},
};

const Type kDurationType{
    .kind = Kind::kInt,
    .name = "time.Duration",
    .methods = kDurationMethods,
    .text = [](const Value& self, std::string* out) { *out += DurationString(self.AsInt()); },
};

// ---- zones: "*time.Location", a reference to a Zone

// The name a zone gives as a location: "UTC", the local zone's name (see
// LocalZoneName) or its abbreviation.
std::string LocationName(const Zone& z) {
  if (z.IsUTC()) return "UTC";
  if (z.IsLocal()) return LocalZoneName();
  return std::string(z.Name());
}

// The members a location prints with verbs that do not read its name (%d,
// %#v, ...): its name, its zones and transitions, the rule past them and the
// zone cached for the present. UTC (also a local zone that is UTC) has no
// tables; a fixed zone has its one zone, in force at all times. The tables
// of a local zone read from a zone file are not kept here: it prints with
// its name and none.
const Zone& ZoneOf(const void* p) { return *static_cast<const Zone*>(p); }
bool HasTables(const Zone& z) { return z.kind() == Zone::Kind::kFixed; }
std::string LocationMemberName(const Zone& z) {
  // The printed member can differ from what String gives: when SyncLocalZone returns false, the
  // local zone's name member is UTC whatever LocalZoneName would say.
  if (z.IsLocal() && !SyncLocalZone()) return "UTC";
  return LocationName(z);
}

constexpr Type kUint8Type{.kind = Kind::kInt, .name = "uint8"};
const Field kZoneFields[] = {
    {.name = "name",
     .hidden = true,
     .get = [](const void* p) { return Value::OwnedString(std::string(ZoneOf(p).Name())); }},
    {.name = "offset", .hidden = true, .get = [](const void* p) { return Value::Int(ZoneOf(p).Offset()); }},
    {.name = "isDST", .hidden = true, .get = [](const void*) { return Value::Bool(false); }},
};
const Type kZoneRecordType{.kind = Kind::kRecord, .name = "time.zone", .fields = kZoneFields};
const Type kZonePointerType{.kind = Kind::kRecord, .name = "*time.zone", .pointer = true, .fields = kZoneFields};
// The single transition of a fixed zone: it takes effect at the lowest int64_t and points at index
// 0, the one entry of the zone list. Nothing is read from the zone, so these getters ignore their
// pointer.
const Field kZoneTransFields[] = {
    {.name = "when",
     .hidden = true,
     .get = [](const void*) { return Value::TypedInt(&kInt64Type, std::numeric_limits<int64_t>::min()); }},
    {.name = "index", .hidden = true, .get = [](const void*) { return Value::TypedInt(&kUint8Type, 0); }},
    {.name = "isstd", .hidden = true, .get = [](const void*) { return Value::Bool(false); }},
    {.name = "isutc", .hidden = true, .get = [](const void*) { return Value::Bool(false); }},
};
const Type kZoneTransType{.kind = Kind::kRecord, .name = "time.zoneTrans", .fields = kZoneTransFields};
// One entry for a fixed zone, none (a nil list) for the others.
size_t TableLen(const void* p) { return HasTables(ZoneOf(p)) ? 1 : 0; }
// The exact opposite of TableLen, so a list of length 0 is always nil and never merely empty.
bool TableIsNil(const void* p) { return !HasTables(ZoneOf(p)); }
// The length is at most 1, so list_at can ignore the index: the one element is the zone itself,
// seen as a record.
const Type kZoneListType{.kind = Kind::kList,
                         .name = "[]time.zone",
                         .elem = &kZoneRecordType,
                         .list_len = TableLen,
                         .list_at = [](const void* p, size_t) { return Value::Of(&kZoneRecordType, p); },
                         .list_is_nil = TableIsNil};
const Type kZoneTransListType{.kind = Kind::kList,
                              .name = "[]time.zoneTrans",
                              .elem = &kZoneTransType,
                              .list_len = TableLen,
                              .list_at = [](const void* p, size_t) { return Value::Of(&kZoneTransType, p); },
                              .list_is_nil = TableIsNil};
// For a fixed zone the bounds are the ends of int64_t, so the cached zone covers all times; where
// there is no cached zone both are 0.
Value CacheBound(const void* p, int64_t bound) {
  return Value::TypedInt(&kInt64Type, HasTables(ZoneOf(p)) ? bound : 0);
}
const Field kLocationFields[] = {
    {.name = "name",
     .hidden = true,
     .get = [](const void* p) { return Value::OwnedString(LocationMemberName(ZoneOf(p))); }},
    {.name = "zone", .hidden = true, .get = [](const void* p) { return Value::Of(&kZoneListType, p); }},
    {.name = "tx", .hidden = true, .get = [](const void* p) { return Value::Of(&kZoneTransListType, p); }},
    {.name = "extend", .hidden = true, .get = [](const void*) { return Value::String(""); }},
    {.name = "cacheStart",
     .hidden = true,
     .get = [](const void* p) { return CacheBound(p, std::numeric_limits<int64_t>::min()); }},
    {.name = "cacheEnd",
     .hidden = true,
     .get = [](const void* p) { return CacheBound(p, std::numeric_limits<int64_t>::max()); }},
    {.name = "cacheZone",
     .hidden = true,
     .get =
         [](const void* p) {
           return HasTables(ZoneOf(p)) ? Value::Of(&kZonePointerType, p) : Value::NilOf(&kZonePointerType);
         }},
};

CallResult LocationString(const Value& self, std::span<const Value>) {
  return {Value::OwnedString(LocationName(*self.As<Zone>())), {}};
}

const Method kLocationMethods[] = {{.name = "String", .result = &kStringType, .call = LocationString}};

// A reference to a record without visible fields (written as {} in JSON).
const Type kLocationType{
    .kind = Kind::kRecord,
    .name = "*time.Location",
    .pointer = true,
    .fields = kLocationFields,
    .methods = kLocationMethods,
    .text = [](const Value& self, std::string* out) { *out += LocationName(*self.As<Zone>()); },
};

// UTC and the local zone are one location each (equal to themselves);
// every fixed zone is a location of its own.
Value LocationOf(const Zone& z) {
  // Created on the first call and never deleted, so references handed out stay valid even while
  // other static objects are destroyed at exit. Repeated calls give the same pointer, which is
  // what makes UTC equal to itself.
  static const Zone* const utc = new Zone(Zone::UTC());
  static const Zone* const local = new Zone(Zone::Local());
  if (z.IsUTC()) return Value::Of(&kLocationType, utc);
  if (z.IsLocal()) return Value::Of(&kLocationType, local);
  // The zone is copied into shared ownership, so the value does not depend on the Time it came
  // from. Asking the same time twice gives two separate locations.
  return Value::Owned(&kLocationType, std::make_shared<const Zone>(z));
}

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
CallResult CallAdd(const Value& self, std::span<const Value> args) {
  return {Value::Make(Recv(self).Add(args[0].AsInt())), {}};
}
CallResult CallSub(const Value& self, std::span<const Value> args) {
  return {DurationOf(Recv(self).Sub(Recv(args[0]))), {}};
}
CallResult CallRound(const Value& self, std::span<const Value> args) {
  return {Value::Make(Recv(self).Round(args[0].AsInt())), {}};
}
CallResult CallTruncate(const Value& self, std::span<const Value> args) {
  return {Value::Make(Recv(self).Truncate(args[0].AsInt())), {}};
}
CallResult CallIn(const Value& self, std::span<const Value> args) {
  // A location is a reference and may be nil, so this test has to come before the zone is
  // dereferenced below.
  if (args[0].IsNil()) return {Value(), util::Error::New("time: missing Location in call to Time.In")};
  const Zone& z = *args[0].As<Zone>();
  // UTC and the local zone take the same route as the UTC and Local methods, so the results agree
  // however the zone was asked for; a fixed zone goes through In.
  return {Value::Make(z.IsUTC() ? Recv(self).UTC() : z.IsLocal() ? Recv(self).Local() : Recv(self).In(z)), {}};
}
CallResult CallMarshalJSON(const Value& self, std::span<const Value>) {
  // The quotes are part of the result. When the year cannot be written, the opening quote is
  // dropped together with this local string.
  std::string text = "\"";
  if (!AppendRFC3339Nano(Recv(self), &text)) {
    return {Value(), util::Error::New("Time.MarshalJSON: year outside of range [0,9999]")};
  }
  text += '"';
  return {BytesValue(std::move(text)), {}};
}
CallResult CallMarshalText(const Value& self, std::span<const Value>) {
  std::string text;
  if (!AppendRFC3339Nano(Recv(self), &text)) {
    return {Value(), util::Error::New("Time.MarshalText: year outside of range [0,9999]")};
  }
  return {BytesValue(std::move(text)), {}};
}
// Version 1: seconds since the zero time (8 bytes), nanoseconds (4), the
// zone's offset in minutes (2; -1 for UTC), all big-endian; version 2 adds
// the offset's seconds (1) when it has any.
CallResult CallMarshalBinary(const Value& self, std::span<const Value>) {
  const Time& t = Recv(self);
  int32_t minutes = -1, seconds = 0;
  if (!t.Location().IsUTC()) {
    // Both parts come from truncating division and share the sign of the offset, so minutes * 60 +
    // seconds restores it: -27015 gives -450 and -15.
    int32_t offset = t.ZoneOffset();
    minutes = offset / 60;
    seconds = offset % 60;
    // -1 stands for UTC.
    if (minutes < -32768 || minutes == -1 || minutes > 32767) {
      return {Value(), util::Error::New("Time.MarshalBinary: unexpected zone offset")};
    }
  }
  std::string b;
  // The version comes first and fixes the length: 15 bytes for version 1, 16 with the seconds.
  b.push_back(seconds != 0 ? 2 : 1);
  // Shifting the unsigned form sends the top byte first and keeps the two's complement pattern for
  // instants before the zero time. Each cast to char keeps the low 8 bits.
  auto sec = static_cast<uint64_t>(t.AbsSeconds());
  for (int shift = 56; shift >= 0; shift -= 8) b.push_back(static_cast<char>(sec >> shift));
  auto nsec = static_cast<uint32_t>(t.Nanosecond());
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>(nsec >> shift));
  // Negative minutes go out as two's complement: the -1 of UTC is FF FF and -450 is FE 3E.
  auto m = static_cast<uint16_t>(static_cast<int16_t>(minutes));
  b.push_back(static_cast<char>(m >> 8));
  b.push_back(static_cast<char>(m));
  // The seconds lie between -59 and 59 and fit in one signed byte; -15 is written as F1.
  if (seconds != 0) b.push_back(static_cast<char>(seconds));
  return {BytesValue(std::move(b)), {}};
}
CallResult CallAppendFormat(const Value& self, std::span<const Value> args) {
  // A nil list counts as empty. The text is appended to a separate string and returned as a new
  // value, so the result never shares storage with the argument.
  std::string out = args[0].IsNil() ? std::string() : ByteListText(args[0]);
  Recv(self).AppendFormat(args[1].AsString(), &out);
  return {BytesValue(std::move(out)), {}};
}
Value GetGoString(const Time& t) { return Value::OwnedString(t.GoString()); }
Value GetIsDST(const Time& t) { return Value::Bool(t.IsDST()); }
Value GetLocation(const Time& t) { return LocationOf(t.Location()); }

// In name order, the order in which methods are listed.
const Method kTimeMethods[] = {
    {.name = "Add", .params = kDurationParam, .result = &kTimeType, .call = CallAdd},
    {.name = "AddDate", .params = kThreeInts, .result = &kTimeType, .call = CallAddDate},
    {.name = "After", .params = kTimeParam, .result = &kBoolType, .call = CallAfter},
    {.name = "AppendFormat", .params = kAppendFormatParams, .result = BytesType(), .call = CallAppendFormat},
    {.name = "Before", .params = kTimeParam, .result = &kBoolType, .call = CallBefore},
    {.name = "Clock", .results = 3},
    {.name = "Date", .results = 3},
    {.name = "Day", .result = &kIntType, .call = Getter<GetDay>},
    {.name = "Equal", .params = kTimeParam, .result = &kBoolType, .call = CallEqual},
    {.name = "Format", .params = kStringParam, .result = &kStringType, .call = CallFormat},
    {.name = "GoString", .result = &kStringType, .call = Getter<GetGoString>},
    {.name = "GobEncode", .result = BytesType(), .returns_error = true, .call = CallMarshalBinary},
    {.name = "Hour", .result = &kIntType, .call = Getter<GetHour>},
    {.name = "ISOWeek", .results = 2},
    {.name = "In", .params = kLocationParam, .result = &kTimeType, .call = CallIn},
    {.name = "IsDST", .result = &kBoolType, .call = Getter<GetIsDST>},
    {.name = "IsZero", .result = &kBoolType, .call = Getter<GetIsZero>},
    {.name = "Local", .result = &kTimeType, .call = Getter<GetLocal>},
    {.name = "Location", .result = &kLocationType, .call = Getter<GetLocation>},
    {.name = "MarshalBinary", .result = BytesType(), .returns_error = true, .call = CallMarshalBinary},
    {.name = "MarshalJSON", .result = BytesType(), .returns_error = true, .call = CallMarshalJSON},
    {.name = "MarshalText", .result = BytesType(), .returns_error = true, .call = CallMarshalText},
    {.name = "Minute", .result = &kIntType, .call = Getter<GetMinute>},
    {.name = "Month", .result = &kMonthType, .call = Getter<GetMonth>},
    {.name = "Nanosecond", .result = &kIntType, .call = Getter<GetNanosecond>},
    {.name = "Round", .params = kDurationParam, .result = &kTimeType, .call = CallRound},
    {.name = "Second", .result = &kIntType, .call = Getter<GetSecond>},
    {.name = "String", .result = &kStringType, .call = Getter<GetString>},
    {.name = "Sub", .params = kTimeParam, .result = &kDurationType, .call = CallSub},
    {.name = "Truncate", .params = kDurationParam, .result = &kTimeType, .call = CallTruncate},
    {.name = "UTC", .result = &kTimeType, .call = Getter<GetUTC>},
    {.name = "Unix", .result = &kInt64Type, .call = Getter<GetUnix>},
    {.name = "UnixMicro", .result = &kInt64Type, .call = Getter<GetUnixMicro>},
    {.name = "UnixMilli", .result = &kInt64Type, .call = Getter<GetUnixMilli>},
    {.name = "UnixNano", .result = &kInt64Type, .call = Getter<GetUnixNano>},
    {.name = "Weekday", .result = &kWeekdayType, .call = Getter<GetWeekday>},
    {.name = "Year", .result = &kIntType, .call = Getter<GetYear>},
    {.name = "YearDay", .result = &kIntType, .call = Getter<GetYearDay>},
    {.name = "Zone", .results = 2},
    {.name = "ZoneBounds", .results = 2},
};

// Method entries that state just a result count, such as Clock and ISOWeek, have more than one
// result and no call function. The json hook and the MarshalJSON method produce the same text and
// the same error message, so a change to one belongs in both.
const Type kTimeType{
    .kind = Kind::kTime,
    .name = "time.Time",
    .methods = kTimeMethods,
    .text = [](const Value& self, std::string* out) { *out += Recv(self).String(); },
    .json = [](const Value& self, std::string* out) -> util::Error {
      // Built apart and appended once complete, so a year outside the range leaves the output
      // unchanged.
      std::string text = "\"";
      if (!AppendRFC3339Nano(Recv(self), &text)) {
        return util::Error::New("Time.MarshalJSON: year outside of range [0,9999]");
      }
      text += '"';
      *out += text;
      return {};
    },
};

}  // namespace

// The Type objects are private to the unnamed namespace, and these functions hand out their
// addresses. Each returns the same pointer on every call, valid for the whole program.
const Type* Describe<Time>::Get() { return &kTimeType; }
const Type* MonthType() { return &kMonthType; }
const Type* WeekdayType() { return &kWeekdayType; }
const Type* DurationType() { return &kDurationType; }
const Type* LocationType() { return &kLocationType; }

}  // namespace platform
