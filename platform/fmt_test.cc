/*
 * Compares whole output strings of the fmt.h functions with expected Go texts. A few C++ structs
 * stand for Go types: each Describe specialization supplies a runtime description with the names,
 * fields and text form to print, and ValueOf turns an object into a printable argument. Scalar
 * cases come from an included table of plain data, while records, malformed formats, spacing and
 * float layouts have tests of their own. Addresses differ between runs, so outputs that contain
 * them are masked before the comparison.
 */
#include "platform/fmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/dyn.h"

namespace platform {
// A named string type, such as the template engine's trusted content kinds.
constexpr Type kTemplateHTMLType{.kind = Kind::kString, .name = "template.HTML"};
constexpr Type kTemplateJSType{.kind = Kind::kString, .name = "template.JS"};

namespace fmt_test {
struct Inner {
  std::string code;
  int n = 0;
};
// Prints through its text form, like a type with a String() method.
struct Named {
  std::string a;
};
struct Outer {
  Inner inner;
  std::string name;
  Inner* p = nullptr;
  std::vector<std::string> l;
  std::map<std::string, int> m;
  std::string hid;
  Value e;
};
// Holds the same type in a visible, a hidden and a pointer field, so that one line of output shows
// when the text form is used.
struct Wrap {
  Named x;
  Named y;  // hidden: printed without its text form
  Named* z = nullptr;
};
}  // namespace fmt_test

template <>
struct Describe<fmt_test::Inner> {
  // The field array and the type are function statics because the returned pointer must stay valid
  // after the call. The name is what %T and %#v print, hence Go's main.Inner and not the C++ name.
  static const Type* Get() {
    using fmt_test::Inner;
    static const Field fields[] = {
        {.name = "Code", .get = &GetMember<&Inner::code>},
        {.name = "N", .get = &GetMember<&Inner::n>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Inner", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<fmt_test::Named> {
  static const Type* Get() {
    using fmt_test::Named;
    static const Field fields[] = {{.name = "A", .get = &GetMember<&Named::a>}};
    // The text hook takes the place of the field listing for %v, %+v, %s, %q and %x, so a Named
    // holding a prints as S<a>; %d and %#v still go through the fields.
    static const Type t{
        .kind = Kind::kRecord, .name = "main.S", .fields = fields, .text = [](const Value& v, std::string* out) {
          *out += "S<" + v.As<Named>()->a + ">";
        }};
    return &t;
  }
};
template <>
struct Describe<fmt_test::Outer> {
  static const Type* Get() {
    using fmt_test::Outer;
    static const Field fields[] = {
        {.name = "Inner", .embedded = true, .get = &GetMember<&Outer::inner>},
        {.name = "Name", .get = &GetMember<&Outer::name>},
        {.name = "P", .get = &GetMember<&Outer::p>},
        {.name = "L", .get = &GetMember<&Outer::l>},
        {.name = "M", .get = &GetMember<&Outer::m>},
        {.name = "hid", .hidden = true, .get = &GetMember<&Outer::hid>},
        {.name = "E", .get = &GetMember<&Outer::e>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Outer", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<fmt_test::Wrap> {
  static const Type* Get() {
    using fmt_test::Wrap;
    static const Field fields[] = {
        {.name = "X", .get = &GetMember<&Wrap::x>},
        {.name = "y", .hidden = true, .get = &GetMember<&Wrap::y>},
        {.name = "Z", .get = &GetMember<&Wrap::z>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.W", .fields = fields};
    return &t;
  }
};

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Value I(int64_t i) { return Value::Int(i); }
Value F(double d) { return Value::Float(d); }
Value S(std::string_view s) { return Value::String(s); }
Value B(bool b) { return Value::Bool(b); }

using namespace std::string_view_literals;
constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();

// One printf case: the argument is kept as plain data so that the table is
// static and cheap to compile.
struct Row {
  std::string_view format;
  // Selects the member that holds the argument: 'f' reads f, 'i' reads i, 'b' reads i as a bool
  // with nonzero for true, and any other letter reads s.
  char kind;
  double f;
  int64_t i;
  std::string_view s;
  std::string_view want;
};

constexpr Row kRows[] = {
#include "platform/fmt_test_cases.inc"
};

TEST(FmtTest, ScalarVerbsMatchReference) {
  int failures = 0;
  for (const Row& r : kRows) {
    Value arg = r.kind == 'f' ? F(r.f) : r.kind == 'i' ? I(r.i) : r.kind == 'b' ? B(r.i != 0) : S(r.s);
    std::string got = Sprintf(r.format, {arg});
    // Every mismatch is counted but only the first 40 are reported, since && runs the increment
    // just for failed rows. The check after the loop shows the full count.
    if (got != r.want && ++failures <= 40) {
      ADD_FAILURE() << "Sprintf(\"" << r.format << "\", " << Sprint({arg}) << ") = \"" << got << "\", want \"" << r.want
                    << "\"";
    }
  }
  EXPECT_EQ(failures, 0);
}

// Replaces each address (0x followed by hex digits) by "ADDR".
std::string MaskAddresses(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "0x") == 0 && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      // Lands on the first digit, and the loop below stops on the last one, because the for loop's
      // own increment then steps past it: for "0x1f)" i goes 0, 2, 3 and resumes at 4, the
      // parenthesis.
      i += 2;
      while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) ++i;
      out += "ADDR";
    } else {
      out += s[i];
    }
  }
  return out;
}

// Expected texts from the reference platform for equivalent Go values.
TEST(FmtTest, RecordsListsMapsAndErrors) {
  using namespace fmt_test;
  Inner p{"p", 1};
  // The map is filled with b before a, yet a prints first because std::map keeps its keys sorted.
  // As a member, the pointer prints as an address; passed directly, as further down, it prints as
  // & and its record.
  Outer o{{"A1", 2}, "n", &p, {"a", "b"}, {{"b", 2}, {"a", 1}}, "h", Value::Error("boom")};
  Value ov = ValueOf(o);
  EXPECT_EQ(MaskAddresses(Sprintf("%v", {ov})), "{{A1 2} n ADDR [a b] map[a:1 b:2] h boom}");
  EXPECT_EQ(MaskAddresses(Sprintf("%+v", {ov})),
            "{Inner:{Code:A1 N:2} Name:n P:ADDR L:[a b] M:map[a:1 b:2] hid:h E:boom}");
  Value pv = ValueOf(&o.inner);
  EXPECT_EQ(Sprintf("%v|%+v|%s|%d", {pv, pv, pv, pv}), "&{A1 2}|&{Code:A1 N:2}|&{A1 %!s(int=2)}|&{%!d(string=A1) 2}");

  Inner* np = nullptr;
  std::vector<std::string> nl;
  std::map<std::string, int> nm;
  Value npv = ValueOf(np);
  // A null pointer follows the verb: %v gives the nil text, %s an error text naming the type, and
  // %d gives 0. Empty containers print as empty brackets, not as nil.
  EXPECT_EQ(Sprintf("%v|%+v|%s|%d|%v|%v|%d", {npv, npv, npv, npv, ValueOf(nl), ValueOf(nm), ValueOf(nl)}),
            "<nil>|<nil>|%!s(*main.Inner=<nil>)|0|[]|map[]|[]");

  const Named named{"a"};
  Value sv = ValueOf(named);
  // %x encodes the bytes of the text form: S, <, a and > are 53, 3c, 61 and 3e. %d does not take
  // texts, so it descends to the fields.
  EXPECT_EQ(Sprintf("%v|%s|%d|%q|%x", {sv, sv, sv, sv, sv}), "S<a>|S<a>|{%!d(string=a)}|\"S<a>\"|533c613e");
  Named z{"z"};
  Wrap w1{{"x"}, {"y"}, &z}, w2{{"x"}, {"y"}, nullptr}, w3;
  EXPECT_EQ(Sprintf("%v|%+v|%s", {ValueOf(w1), ValueOf(w2), ValueOf(w3)}),
            "{S<x> {y} S<z>}|{X:S<x> y:{A:y} Z:<nil>}|{S<> {} <nil>}");

  std::vector<std::string> ab{"a", "b"}, a{"a"}, abc{"ab", "c"};
  EXPECT_EQ(Sprintf("%v|%s|%q|%d|%x", {ValueOf(ab), ValueOf(ab), ValueOf(ab), ValueOf(a), ValueOf(abc)}),
            "[a b]|[a b]|[\"a\" \"b\"]|[%!d(string=a)]|[6162 63]");
  std::vector<int> i12{1, 2}, i1{1}, i1011{10, 11};
  // Width applies to each element and not to the list: %5v pads 1 and 2 to five columns each, with
  // the separating space between them.
  EXPECT_EQ(Sprintf("%v|%d|%s|%x|%5v", {ValueOf(i12), ValueOf(i12), ValueOf(i1), ValueOf(i1011), ValueOf(i12)}),
            "[1 2]|[1 2]|[%!s(int=1)]|[a b]|[    1     2]");

  util::Result<Dyn> d = DecodeJson(R"({"b":"x","a":1.5,"c":null,"d":[1,"y",null]})");
  std::map<std::string, std::string> kv{{"k", "v"}};
  std::map<std::string, int> k1{{"k", 1}};
  EXPECT_EQ(Sprintf("%v|%+v|%d|%q", {DynValue(d.value), ValueOf(kv), ValueOf(k1), ValueOf(kv)}),
            "map[a:1.5 b:x c:<nil> d:[1 y <nil>]]|map[k:v]|map[%!d(string=k):1]|map[\"k\":\"v\"]");

  Value err = Value::Error("boom");
  // An error prints as its message under the text verbs, but %d shows it as a pointer to a record
  // with one string and reports that string.
  EXPECT_EQ(Sprintf("%v|%s|%d|%q|%-6v|", {err, err, err, err, err}), "boom|boom|&{%!d(string=boom)}|\"boom\"|boom  |");
  EXPECT_EQ(Sprintf("%5v|%-5v|%05v", {ValueOf(i12), sv, S("ab")}), "[    1     2]|S<a> |000ab");
  std::vector<Inner*> nils{nullptr, nullptr};
  std::vector<Value> mixed{Value::Nil(), I(1)};
  EXPECT_EQ(Sprintf("%v|%v|%T|%T|%T", {ValueOf(mixed), ValueOf(nils), ValueOf(nils), npv, ValueOf(kv)}),
            "[<nil> 1]|[<nil> <nil>]|[]*main.Inner|*main.Inner|map[string]string");
  // Typed strings print their content like plain ones, while %T and wrong-verb texts use the
  // type's own name, even when the content is empty.
  EXPECT_EQ(Sprintf("%s|%v|%T|%x", {Value::Typed(&kTemplateHTMLType, "<b>"), Value::Typed(&kTemplateJSType, "x"),
                                    Value::Typed(&kTemplateHTMLType, ""), Value::Typed(&kTemplateHTMLType, "ab")}),
            "<b>|x|template.HTML|6162");
  EXPECT_EQ(Sprintf("%d", {Value::Typed(&kTemplateHTMLType, "x")}), "%!d(template.HTML=x)");
}

// %#v of records, read through their descriptions as Go syntax; the
// expected texts are the platform's for the same Go types.
TEST(FmtTest, RecordsInGoSyntax) {
  using namespace fmt_test;
  Inner p{"p", 1};
  Outer o{{"A1", 2}, "n", &p, {"a", "b"}, {{"b", 2}, {"a", 1}}, "h", Value::Error("boom")};
  EXPECT_EQ(MaskAddresses(Sprintf("%#v", {ValueOf(o)})),
            "main.Outer{Inner:main.Inner{Code:\"A1\", N:2}, Name:\"n\", P:(*main.Inner)(ADDR), L:[]string{\"a\", "
            "\"b\"}, M:map[string]int{\"a\":1, \"b\":2}, hid:\"h\", E:(*errors.errorString)(ADDR)}");
  EXPECT_EQ(Sprintf("%#v", {ValueOf(&o.inner)}), "&main.Inner{Code:\"A1\", N:2}");
  Inner* np = nullptr;
  std::vector<Inner*> nils{nullptr};
  EXPECT_EQ(Sprintf("%#v|%#v", {ValueOf(np), ValueOf(nils)}), "(*main.Inner)(nil)|[]*main.Inner{(*main.Inner)(nil)}");
  // A text form (a String method) is not used; hidden fields print too.
  Named z{"z"};
  Wrap w1{{"x"}, {"y"}, &z}, w2;
  EXPECT_EQ(MaskAddresses(Sprintf("%#v", {ValueOf(w1)})),
            "main.W{X:main.S{A:\"x\"}, y:main.S{A:\"y\"}, Z:(*main.S)(ADDR)}");
  EXPECT_EQ(Sprintf("%#v", {ValueOf(w2)}), "main.W{X:main.S{A:\"\"}, y:main.S{A:\"\"}, Z:(*main.S)(nil)}");
  std::vector<Inner> list{{"a", 1}, {"b", -2}};
  std::map<std::string, Inner> map{{"k", {"v", 0}}};
  EXPECT_EQ(Sprintf("%#v|%#v", {ValueOf(list), ValueOf(map)}),
            "[]main.Inner{main.Inner{Code:\"a\", N:1}, main.Inner{Code:\"b\", N:-2}}|"
            "map[string]main.Inner{\"k\":main.Inner{Code:\"v\", N:0}}");
  // Widths apply to each member.
  Inner ab{"ab", 3};
  // The quotes count towards the width: "ab" is 4 characters and gets 4 spaces, 3 gets 7, and the
  // minus flag puts them after the value.
  EXPECT_EQ(Sprintf("%#8v|%#-8v|", {ValueOf(ab), ValueOf(ab)}),
            "main.Inner{Code:    \"ab\", N:       3}|main.Inner{Code:\"ab\"    , N:3       }|");
  util::Result<Dyn> d = DecodeJson(R"({"a":1,"b":"x","c":null,"d":["y"]})");
  EXPECT_EQ(Sprintf("%#v", {DynValue(d.value)}),
            "map[string]interface {}{\"a\":1, \"b\":\"x\", \"c\":interface {}(nil), \"d\":[]interface {}{\"y\"}}");
}

// An unknown character in the verb position still uses up an argument, so the bar in "%|" consumes
// 1 and later verbs in that row run out and report MISSING. A star takes its value from the
// arguments first: width -4 for x means 4 columns, left-aligned, while a text as width is
// consumed, reported as BADWIDTH and then ignored, so 3 still prints. After an explicit index,
// counting goes on from there: "%[1]d %d" prints 1 2.
TEST(FmtTest, ArgumentErrorsAndIndexes) {
  struct Case {
    std::string_view format;
    std::vector<Value> args;
    std::string_view want;
  } cases[] = {
      {"%d|%s|%x|%e|%t|%c|%q",
       {S("x"), I(5), F(1.5), S("s"), I(3), S("c"), F(2.5)},
       "%!d(string=x)|%!s(int=5)|0x1.8p+00|%!e(string=s)|%!t(int=3)|%!c(string=c)|%!q(float64=2.5)"},
      {"%s %s|%d", {S("a")}, "a %!s(MISSING)|%!d(MISSING)"},
      {"%s\n", {S("a"), S("b"), I(3)}, "a\n%!(EXTRA string=b, int=3)"},
      {"x", {Value::Nil()}, "x%!(EXTRA <nil>)"},
      {"%s|%d|%v|%T", {Value::Nil(), Value::Nil(), Value::Nil(), Value::Nil()}, "%!s(<nil>)|%!d(<nil>)|<nil>|<nil>"},
      {"%|%!|%z|%-|%5|100%%|%\n",
       {I(1), I(2), I(3)},
       "%!|(int=1)%!!(int=2)|%!z(int=3)|%!|(MISSING)%!|(MISSING)100%|%!\n(MISSING)"},
      {"abc%", {}, "abc%!(NOVERB)"},
      {"%-", {}, "%!(NOVERB)"},
      {"%*d|%-*d|%.*f|%*s|%*d",
       {I(5), I(1), I(5), I(2), I(2), F(3.14159), I(-4), S("x"), S("w"), I(3)},
       "    1|2    |3.14|x   |%!(BADWIDTH)3"},
      {"%.*d", {S("p"), I(3)}, "%!(BADPREC)3"},
      {"%[2]d %[1]d|%[3]d|%[0]d", {I(1), I(2)}, "2 1|%!d(BADINDEX)|%!d(BADINDEX)"},
      {"%[1]d %d", {I(1), I(2)}, "1 2"},
      {"%[x]d", {I(1)}, "%!d(BADINDEX)"},
      {"%5t|%v", {B(true), B(false)}, " true|false"},
      {"%d %s", {I(1), S("\xff")}, "1 \xff"},
      {"%\xff", {I(1)}, "%!\xef\xbf\xbd(int=1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sprintf(c.format, c.args), c.want) << c.format;
  }
}

TEST(FmtTest, PrintAndPrintlnSpacing) {
  std::vector<Value> args{S("a"), I(1), I(2), S("b"), S("c"), F(3.5), B(true), B(false)};
  // A space needs non-texts on both sides: 1 and 2 get one, while 2 and b, b and c, and c and 3.5
  // do not.
  EXPECT_EQ(Sprint(args), "a1 2bc3.5 true false");
  EXPECT_EQ(Sprint({I(1), I(2)}), "1 2");
  EXPECT_EQ(Sprint({S("a"), S("b")}), "ab");
  EXPECT_EQ(Sprint({Value::Typed(&kTemplateHTMLType, "a"), I(1)}), "a1");
  EXPECT_EQ(Sprint({}), "");
  EXPECT_EQ(Sprint({Value::Nil(), Value::Nil()}), "<nil> <nil>");
  std::vector<Value> ln{S("a"), I(1), S("b")};
  EXPECT_EQ(Sprintln(ln), "a 1 b\n");
  EXPECT_EQ(Sprintln({}), "\n");

  // Starts with content to show that the Append functions add to the string and do not replace it.
  std::string out = "x:";
  AppendValue(F(1e6), &out);
  AppendValuePlus(ValueOf(fmt_test::Inner{"c", 3}), &out);
  EXPECT_EQ(out, "x:1e+06{Code:c N:3}");
}

// With 'g' and precision -1, 1e6 switches to an exponent but 123456 does not. 2.5 with no decimals
// gives 2, as an exact half rounds to the even digit, and negative zero keeps its sign.
TEST(FmtTest, FloatLayouts) {
  struct Case {
    double d;
    char fmt;
    int prec;
    std::string_view want;
  } cases[] = {
      {1e6, 'g', -1, "1e+06"},   {123456, 'g', -1, "123456"},
      {1e-4, 'g', -1, "0.0001"}, {1.5e-7, 'g', -1, "1.5e-07"},
      {-0.0, 'g', -1, "-0"},     {kNaN, 'g', -1, "NaN"},
      {-kInf, 'f', 2, "-Inf"},   {1e21, 'f', -1, "1000000000000000000000"},
      {1e-7, 'e', -1, "1e-07"},  {2.5, 'f', 0, "2"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendFloat(c.d, c.fmt, c.prec, &out);
    EXPECT_EQ(out, c.want) << c.d;
  }
}

}  // namespace
}  // namespace platform
