/*
 * Checks AppendJson by comparing its output with exact expected texts. Small record types are
 * described to the value system through Describe specializations, whose field tables carry the
 * names, JSON keys and flags that the writer follows. ValueOf or a Value factory wraps the input,
 * and the Json helper turns the result or the error into one string to compare. Other tests fill
 * the output string beforehand, to show that text is appended on success and that the string is
 * left alone on failure. Times are compared with AppendRFC3339Nano, and lists written on workers
 * with the same list written without them.
 */
#include "platform/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/dyn.h"
#include "platform/time_value.h"

namespace platform {
// A named string type, such as the template engine's trusted content kinds.
constexpr Type kTemplateHTMLType{.kind = Kind::kString, .name = "template.HTML"};

namespace json_test {
// Embedded in Outer, so its fields must appear directly in Outer's object; also the target of
// Outer's null pointer.
struct Inner {
  std::string code;
  // Has no json_key in its table, so it is written under its field name, "N".
  int n = 0;
};
// Each field stands for one writing rule, and the expected text in RecordsListsMapsAndTimes
// follows the order of the table in Describe<Outer>. A change to that table must be matched there.
struct Outer {
  Inner inner;
  std::string name;
  std::string skip;
  std::string hid;
  std::vector<std::string> l;  // never filled: null
  std::vector<std::string> e;  // made empty: []
  Inner* p = nullptr;
  std::map<std::string, int> m;
  Time t;
  std::string h;
  double f = 0;
  // Its key "Code" differs from the embedded Inner's "code" only in case. Keys are compared
  // exactly, so both are written and neither hides the other.
  std::string code;
};
// Embedding with name clashes: A.Name is hidden by B.Name, A.X and C.X
// cancel out.
struct A {
  std::string name;
  int x = 0;
};
struct C {
  int x = 0;
  int y = 0;
};
// The enclosing record of the clash: a and c are embedded at the same depth, while name sits one
// level above a.name.
struct B {
  A a;
  C c;
  std::string name;
};
}  // namespace json_test

template <>
struct Describe<json_test::Inner> {
  static const Type* Get() {
    using json_test::Inner;
    // Static, because the Type returned by pointer is still used after Get has returned.
    static const Field fields[] = {
        {.name = "Code", .json_key = "code", .get = &GetMember<&Inner::code>},
        {.name = "N", .get = &GetMember<&Inner::n>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Inner", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<json_test::Outer> {
  static const Type* Get() {
    using json_test::Outer;
    static const Field fields[] = {
        {.name = "Inner", .embedded = true, .get = &GetMember<&Outer::inner>},
        {.name = "Name", .get = &GetMember<&Outer::name>},
        {.name = "Skip", .json_omit = true, .get = &GetMember<&Outer::skip>},
        {.name = "hid", .hidden = true, .get = &GetMember<&Outer::hid>},
        {.name = "L", .get = &GetMember<&Outer::l>},
        {.name = "E",
         .get =
             [](const void* r) {
               // L and E have the same C++ type and are both empty in the test. Passing the
               // NonNilList type here is what makes E come out as [] where L gives null.
               return Value::Of(NonNilList<std::vector<std::string>>(), &static_cast<const Outer*>(r)->e);
             }},
        {.name = "P", .get = &GetMember<&Outer::p>},
        {.name = "M", .get = &GetMember<&Outer::m>},
        {.name = "T", .get = &GetMember<&Outer::t>},
        {.name = "H",
         .get = [](const void* r) { return Value::Typed(&kTemplateHTMLType, static_cast<const Outer*>(r)->h); }},
        {.name = "F", .get = &GetMember<&Outer::f>},
        {.name = "Code", .get = &GetMember<&Outer::code>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Outer", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<json_test::A> {
  static const Type* Get() {
    using json_test::A;
    static const Field fields[] = {{.name = "Name", .get = &GetMember<&A::name>},
                                   {.name = "X", .get = &GetMember<&A::x>}};
    static const Type t{.kind = Kind::kRecord, .name = "main.A", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<json_test::C> {
  static const Type* Get() {
    using json_test::C;
    static const Field fields[] = {{.name = "X", .get = &GetMember<&C::x>}, {.name = "Y", .get = &GetMember<&C::y>}};
    static const Type t{.kind = Kind::kRecord, .name = "main.C", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<json_test::B> {
  static const Type* Get() {
    using json_test::B;
    static const Field fields[] = {{.name = "A", .embedded = true, .get = &GetMember<&B::a>},
                                   {.name = "C", .embedded = true, .get = &GetMember<&B::c>},
                                   {.name = "Name", .get = &GetMember<&B::name>}};
    static const Type t{.kind = Kind::kRecord, .name = "main.B", .fields = fields};
    return &t;
  }
};

namespace {

// Folds the error into the returned text behind "ERROR ", so a single comparison covers both
// outcomes and an unexpected failure shows its message.
std::string Json(const Value& v) {
  std::string out;
  util::Error err = AppendJson(v, &out);
  return err ? "ERROR " + std::string(err.Text()) : out;
}

// Expected texts from the reference platform's encoder.
TEST(JsonWriterTest, StringEscapes) {
  std::string s;
  // Pushed one at a time from 0, since a NUL inside a literal would end the text when it is
  // converted to a string.
  for (int c = 0; c < 0x20; ++c) s.push_back(static_cast<char>(c));
  s += "\"\\/<>&\u2028\u2029\x7f\xff\xc3\xc3\xa9\U0001F600\ufffd";
  EXPECT_EQ(Json(Value::String(s)),
            R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008\t\n\u000b\u000c\r\u000e\u000f)"
            R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e)"
            R"(\u001f\"\\/\u003c\u003e\u0026\u2028\u2029)"
            "\x7f\\ufffd\\ufffd\xc3\xa9\U0001F600\ufffd\"");
  // Long texts: the escapes land where they belong.
  std::string big(200000, 'a');
  big[100000] = '<';
  std::string out = Json(Value::String(big));
  ASSERT_EQ(out.size(), big.size() + 2 + 5);
  // Index 100000 in the input moves to 100001 behind the opening quote.
  EXPECT_EQ(out.substr(100001, 6), "\\u003c");
}

TEST(JsonWriterTest, Numbers) {
  // The pairs 1e20 / 1e21 and 1e-6 / 1e-7 sit on either side of the switch between positional and
  // exponent form. Negative zero must keep its sign, and 5e-324 and max() are the smallest and
  // largest positive doubles.
  struct Case {
    double d;
    std::string_view want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {123456789, "123456789"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {1.5e-7, "1.5e-7"},
      {12345678.9, "12345678.9"},
      {1e6, "1000000"},
      {2.5e-10, "2.5e-10"},
      {1e-5, "0.00001"},
  };
  for (const Case& c : cases) EXPECT_EQ(Json(Value::Float(c.d)), c.want) << c.d;
  // The magnitude of this value does not fit in int64_t, so negating it before writing digits
  // would overflow.
  EXPECT_EQ(Json(Value::Int(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
  EXPECT_EQ(Json(Value::Float(std::nan(""))), "ERROR json: unsupported value: NaN");
  EXPECT_EQ(Json(Value::Float(HUGE_VAL)), "ERROR json: unsupported value: +Inf");
  EXPECT_EQ(Json(Value::Float(-HUGE_VAL)), "ERROR json: unsupported value: -Inf");
}

TEST(JsonWriterTest, RecordsListsMapsAndTimes) {
  using namespace json_test;
  Outer o;
  o.inner = {"c", 1};
  o.name = "n";
  o.skip = "s";
  o.hid = "h";
  o.m = {{"b", 2}, {"a", 1}};
  o.t = Time::Date(2021, 3, 4, 10, 11, 12, 500000000);
  o.h = "<b>";
  o.f = 2;
  o.code = "outer";
  const char* want = R"({"code":"c","N":1,"Name":"n","L":null,"E":[],"P":null,"M":{"a":1,"b":2},)"
                     R"("T":"2021-03-04T10:11:12.5Z","H":"\u003cb\u003e","F":2,"Code":"outer"})";
  EXPECT_EQ(Json(ValueOf(o)), want);
  EXPECT_EQ(Json(ValueOf(&o)), want);
  Outer* np = nullptr;
  EXPECT_EQ(Json(ValueOf(np)), "null");
  EXPECT_EQ(Json(Value()), "null");

  // Both X fields are at the same depth and drop out, leaving Y from C. B's own Name wins over A's
  // "inner" and is written at its own place, after Y.
  EXPECT_EQ(Json(ValueOf(B{{"inner", 1}, {2, 3}, "outer"})), R"({"Y":3,"Name":"outer"})");

  // Escapes are decoded first and must be produced again on writing, in keys too. "<k>" comes
  // first because '<' (0x3c) sorts before 'a' (0x61).
  util::Result<Dyn> d = DecodeJson(R"({"z":null,"a":[1,"x",true,null,{}],"<k>":"\u2028"})");
  EXPECT_EQ(Json(DynValue(d.value)), R"({"\u003ck\u003e":"\u2028","a":[1,"x",true,null,{}],"z":null})");
  EXPECT_EQ(Json(Value::Make(Time())), R"("0001-01-01T00:00:00Z")");
  EXPECT_EQ(Json(Value::Error("x")), "{}");
}

TEST(JsonWriterTest, FailuresAppendNothing) {
  // "a" is valid and sorts before "b", so the failure comes only after part of the object has been
  // handled; none of that part may remain in out.
  std::map<std::string, Value> m{{"a", Value::Int(1)}, {"b", Value::Float(std::nan(""))}};
  std::string out = "keep";
  EXPECT_EQ(AppendJson(ValueOf(m), &out).Text(), "json: unsupported value: NaN");
  EXPECT_EQ(out, "keep");
  EXPECT_EQ(Json(Value::Make(Time::Date(10000, 1, 1, 0, 0, 0, 0))),
            "ERROR json: error calling MarshalJSON for type time.Time: Time.MarshalJSON: year outside of range "
            "[0,9999]");
  static const Func f{.name = "f"};
  EXPECT_EQ(Json(Value::FuncOf(&f)), "ERROR json: unsupported type: func()");
}

// Points in time are written in place; the text must be the time's own
// RFC 3339 form for any instant, fraction and zone offset.
TEST(JsonWriterTest, TimesAgreeWithTheirRfc3339Form) {
  // Covers whole-hour, half-hour west (-03:30) and under-an-hour (+00:45) offsets, and a named
  // zone at offset 0 besides UTC itself.
  const Zone zones[] = {Zone::UTC(), Zone::Fixed("CET", 3600), Zone::Fixed("X", -(3 * 3600 + 30 * 60)),
                        Zone::Fixed("Y", 45 * 60), Zone::Fixed("Z0", 0)};
  const int64_t nanos[] = {0, 1, 500000000, 123456789, 999999999, 100};
  // A fixed seed gives the same instants on each run, so a failure can be repeated.
  uint64_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 44 bits, so the cast cannot turn negative. The remainder less half its
    // range gives seconds within about 200 years of 1970 on either side, which keeps the years
    // well inside 0 to 9999.
    int64_t sec = static_cast<int64_t>(seed >> 20) % (int64_t{400} * 366 * 86400) - int64_t{200} * 366 * 86400;
    // 6 and 5 share no factor, so any 30 steps in a row pair each fraction with each zone.
    Time t = Time::Unix(sec, nanos[i % 6]).In(zones[i % 5]);
    std::string want = "\"";
    ASSERT_TRUE(AppendRFC3339Nano(t, &want));
    want += '"';
    EXPECT_EQ(Json(ValueOf(t)), want);
  }
  for (int64_t year : {0, 1, 9999}) {
    Time t = Time::Date(year, 12, 31, 23, 59, 59, 0);
    std::string want = "\"";
    ASSERT_TRUE(AppendRFC3339Nano(t, &want));
    want += '"';
    EXPECT_EQ(Json(ValueOf(t)), want);
  }
  EXPECT_TRUE(Json(ValueOf(Time::Date(-1, 12, 31, 23, 0, 0, 0))).starts_with("ERROR"));
  // Just past the last representable moment in the zone's wall clock.
  EXPECT_TRUE(Json(ValueOf(Time::Date(9999, 12, 31, 23, 0, 0, 0).In(Zone::Fixed("E", 3600)))).starts_with("ERROR"));
}

// A long list written in parts on worker threads reads as written in one.
TEST(JsonWriterTest, LongListsOnWorkersReadTheSame) {
  using namespace json_test;
  util::WorkerPool workers(3);
  // 1543 elements: above the threshold for workers, and not a multiple of it, so an uneven
  // remainder is covered as well.
  std::vector<Outer> records(3 * kJsonListOnWorkers + 7);
  for (size_t i = 0; i < records.size(); ++i) {
    // Values differ from record to record, so parts joined in the wrong order would change the
    // text.
    records[i].name = "n" + std::to_string(i);
    records[i].m = {{"i", static_cast<int>(i)}};
    records[i].f = static_cast<double>(i) / 3;
  }
  std::string one, many = "keep";
  ASSERT_FALSE(AppendJson(ValueOf(records), &one));
  ASSERT_FALSE(AppendJson(ValueOf(records), workers, &many));
  // Compared as a bool, so a mismatch does not print both long texts.
  EXPECT_TRUE("keep" + one == many);

  // The first element that fails gives the error, and nothing is appended.
  std::vector<double> numbers(2 * kJsonListOnWorkers, 1.5);
  // NaN is at index 515 and infinity at 1023, the last element. The NaN error must be returned
  // even if the part holding the infinity fails sooner.
  numbers[kJsonListOnWorkers + 3] = std::nan("");
  numbers.back() = std::numeric_limits<double>::infinity();
  many = "keep";
  EXPECT_EQ(AppendJson(ValueOf(numbers), workers, &many).Text(), "json: unsupported value: NaN");
  EXPECT_EQ(many, "keep");
}

}  // namespace
}  // namespace platform
