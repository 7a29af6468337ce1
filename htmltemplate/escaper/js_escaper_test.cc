/*
 * Checks how strings, regexp parts and whole values are written into JavaScript source. The early
 * tests run tables of inputs through the escapers and compare exact bytes. The later ones build
 * platform values, two from record types described here, and pass them to AppendJSValueOf. Those
 * descriptions must stand before the first ValueOf call on their types, so the htmltemplate
 * namespace closes around them and opens again.
 */
#include "htmltemplate/escaper/js_escaper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "htmltemplate/escaper/content.h"
#include "platform/value.h"

namespace htmltemplate {
namespace {

TEST(JsEscaper, EscapeJSStr) {
  const struct {
    // A view with an explicit length is needed for the control-character case: it starts with a
    // NUL byte, at which a plain literal would end, leaving an empty input.
    std::string_view in;
    ContentType type;
    std::string_view want;
  } cases[] = {
      {"\"'&+/<>\\`=", ContentType::kPlain, "\\u0022\\u0027\\u0026\\u002b\\/\\u003c\\u003e\\\\\\u0060="},
      {std::string_view("\0\x01\b\t\n\v\f\r\x1f\x7f", 10), ContentType::kPlain,
       "\\u0000\\u0001\\u0008\\t\\n\\u000b\\f\\r\\u001f\x7f"},
      {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAA\xC2\x85", ContentType::kPlain, "\\u2028\\u2029\xE2\x80\xAA\xC2\x85"},
      {"\xE2\x80", ContentType::kPlain, "\xE2\x80"},  // invalid bytes pass
      {"</script>", ContentType::kPlain, "\\u003c\\/script\\u003e"},
      {"a\\\"b\\u0041", ContentType::kJSStr, "a\\\\u0022b\\u0041"},  // trusted: backslashes kept
  };
  for (const auto& c : cases) {
    std::string out;
    EscapeJSStr(c.in, c.type, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

// An empty pattern becomes "(?:)" because two adjacent slashes would start a line comment.
// Although the type passed is kJSStr, a backslash is doubled here, and a backtick stays as it is,
// unlike in EscapeJSStr with plain text.
TEST(JsEscaper, EscapeJSRegexp) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"", "(?:)"},
      {"a.b*c", "a\\.b\\*c"},
      {"$()*+-./?[\\]^{|}", "\\$\\(\\)\\*\\u002b\\-\\.\\/\\?\\[\\\\\\]\\^\\{\\|\\}"},
      {"`'\"<", "`\\u0027\\u0022\\u003c"},
  };
  for (const auto& c : cases) {
    std::string out;
    EscapeJSRegexp(c.in, ContentType::kJSStr, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

TEST(JsEscaper, AppendJSValue) {
  // Words and numbers get a space on both sides so that they cannot fuse with a neighbouring name
  // or keyword; strings and arrays delimit themselves. The literal holding U+2028 is split before
  // "b", which would otherwise be read as another hex digit of \xA8.
  const struct {
    std::string_view json, want;
  } cases[] = {
      {"\"x\"", "\"x\""},
      {"12", " 12 "},
      {"-1", " -1 "},
      {"[1]", "[1]"},
      {"null", " null "},
      {"", " null "},
      {"\"a\xE2\x80\xA8"
       "b\"",
       "\"a\\u2028b\""},
      {"true\xE2\x80\xA9", " true\\u2029 "},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJSValue(c.json, &out);
    EXPECT_EQ(out, c.want) << c.json;
  }
}

// A record with a text form, and one without.
struct Named {
  std::string name;
};
struct Plain {
  std::string name;
};

}  // namespace
}  // namespace htmltemplate

template <>
struct platform::Describe<htmltemplate::Named> {
  static const Type* Get() {
    // Both objects are static because the returned pointer, and the field list that the type
    // refers to, must outlive the call.
    static const Field fields[] = {{.name = "Name", .get = &GetMember<&htmltemplate::Named::name>}};
    static const Type t{
        .kind = Kind::kRecord, .name = "x.Named", .fields = fields, .text = [](const Value& v, std::string* out) {
          *out += "named:" + v.As<htmltemplate::Named>()->name;
        }};
    return &t;
  }
};
template <>
struct platform::Describe<htmltemplate::Plain> {
  static const Type* Get() {
    // The JSON key differs from the field name, so the object test can tell which is printed: "n",
    // not "Name".
    static const Field fields[] = {{.name = "Name", .json_key = "n", .get = &GetMember<&htmltemplate::Plain::name>}};
    static const Type t{.kind = Kind::kRecord, .name = "x.Plain", .fields = fields};
    return &t;
  }
};

namespace htmltemplate {
namespace {

std::string JSValueOf(std::vector<platform::Value> args) {
  std::string out;
  AppendJSValueOf(args, &out);
  return out;
}

TEST(JsEscaper, AppendJSValueOf) {
  using platform::Value;
  Named named{"<a>"};
  Plain plain{"<a>"};
  EXPECT_EQ(JSValueOf({Value::String("a'<")}), "\"a'\\u003c\"");
  EXPECT_EQ(JSValueOf({Value::Typed(TrustedJS(), "f(\"<\")")}), "f(\"<\")");
  EXPECT_EQ(JSValueOf({Value::Typed(TrustedJSStr(), "a\\\"b")}), "\"a\\\"b\"");
  // HTML markup has no standing inside JavaScript, so it is quoted and escaped like plain text,
  // while the two JS types above keep their content unchanged.
  EXPECT_EQ(JSValueOf({Value::Typed(TrustedHTML(), "<b>")}), "\"\\u003cb\\u003e\"");
  // The sign of negative zero must survive, as JavaScript tells -0 from 0.
  EXPECT_EQ(JSValueOf({Value::Float(-0.0)}), " -0 ");
  EXPECT_EQ(JSValueOf({Value()}), " null ");
  // A text form wins over the fields; without one the record is an object.
  EXPECT_EQ(JSValueOf({platform::ValueOf(named)}), "\"named:\\u003ca\\u003e\"");
  EXPECT_EQ(JSValueOf({platform::ValueOf(plain)}), "{\"n\":\"\\u003ca\\u003e\"}");
  // Several values are printed as one text first.
  EXPECT_EQ(JSValueOf({Value::String("a"), Value::Int(1), Value::Int(2)}), "\"a1 2\"");
  // A value without a JSON form becomes a comment.
  EXPECT_EQ(JSValueOf({Value::Float(1.0 / 0.0)}), " /* json: unsupported value: +Inf */null ");
}

// The value is written after what out holds, which stays as it was, and is
// padded and finished there.
TEST(JsEscaper, AppendJSValueOfKeepsWhatOutHolds) {
  using platform::Value;
  struct Case {
    Value v;
    std::string want;
  } cases[] = {
      {Value::Int(12), "x= 12 "},
      {Value::String("a\xE2\x80\xA8"
                     "b"),
       "x=\"a\\u2028b\""},
      {Value::Float(1.0 / 0.0), "x= /* json: unsupported value: +Inf */null "},
      {Value(), "x= null "},
  };
  for (const Case& c : cases) {
    // A fresh prefix for each case shows where padding starts: 12 after "x=" gives "x= 12 ", with
    // the space added after the prefix and not before it.
    std::string out = "x=";
    std::vector<Value> args{c.v};
    AppendJSValueOf(args, &out);
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace
}  // namespace htmltemplate
