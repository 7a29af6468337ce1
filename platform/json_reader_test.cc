/*
 * Drives the JSON reader through DecodeJson and DecodeJsonObject, then reads a decoded tree
 * through Value. The larger checks are tables: each row's text is decoded and the exact error
 * wording, the string or the number of entries left is compared. The tests share no state, so they
 * can run in any order. Error texts are compared whole, so a change of one character in a message
 * fails here.
 */
#include "platform/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/large_stack.h"

namespace platform {
namespace {

// Error texts as the reference platform's decoder gives them.
TEST(JsonReaderTest, SyntaxErrorsInPlatformWording) {
  // Two ways of ending early are told apart. Text cut off between tokens or inside plain string
  // characters gives "unexpected end of JSON input", while text cut off inside a literal, number
  // or escape is reported as if a space followed: "tru" names ' ' although the input holds none. A
  // leading zero is a whole number by itself, so "01" fails at '1' as text after the value.
  struct Case {
    // A syntax error wins over a number too large even when it comes later: "[1e400, x]" reports
    // 'x', and only the well-formed "[1e400,\"x\"]" reports 1e400.
    std::string_view in, err;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {" ", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"{", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {"{\"a\":1", "unexpected end of JSON input"},
      {"\"ab", "unexpected end of JSON input"},
      {"[1 2]", "invalid character '2' after array element"},
      {"[1:2]", "invalid character ':' after array element"},
      {"{\"a\" 1}", "invalid character '1' after object key"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {"{\"a\":1,}", "invalid character '}' looking for beginning of object key string"},
      {"{\"a\":1 \"b\":2}", "invalid character '\"' after object key:value pair"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {"tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"[tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"nulL", "invalid character 'L' in literal null (expecting 'l')"},
      {"f", "invalid character ' ' in literal false (expecting 'a')"},
      {"-", "invalid character ' ' in numeric literal"},
      {"--1", "invalid character '-' in numeric literal"},
      {"1.", "invalid character ' ' after decimal point in numeric literal"},
      {"1e+", "invalid character ' ' in exponent of numeric literal"},
      {"01", "invalid character '1' after top-level value"},
      {"1e5.", "invalid character '.' after top-level value"},
      {"{} {}", "invalid character '{' after top-level value"},
      {"\"\\q\"", "invalid character 'q' in string escape code"},
      {"\"\\", "invalid character ' ' in string escape code"},
      {"\"\\u12\"", "invalid character '\"' in \\u hexadecimal character escape"},
      {"\"\\u1", "invalid character ' ' in \\u hexadecimal character escape"},
      {"\"a\tb\"", "invalid character '\\t' in string literal"},
      {"'", "invalid character '\\'' looking for beginning of value"},
      {std::string_view("\x00", 1), "invalid character '\\x00' looking for beginning of value"},
      {"\x80", "invalid character '\\u0080' looking for beginning of value"},
      {"\xef\xbb\xbf{}", "invalid character '\xc3\xaf' looking for beginning of value"},
      {"[1e400, x]", "invalid character 'x' looking for beginning of value"},
      {"[1e400,\"x\"]", "json: cannot unmarshal number 1e400 into Go value of type float64"},
  };
  for (const Case& c : cases) {
    util::Result<Dyn> r = DecodeJson(c.in);
    EXPECT_EQ(r.err.Text(), c.err) << c.in;
  }
}

TEST(JsonReaderTest, DecodesValuesAsInterfaceData) {
  util::Result<Dyn> r = DecodeJson(R"( {"b":[true,false,null,-0,1E2,1.5e-7,"x"],"a":{"c":{}},"b2":[]} )");
  ASSERT_TRUE(r.err.ok()) << r.err.Text();
  const Dyn::Object& o = r.value.AsObject();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o.begin()->first, "a");  // keys sorted
  const Dyn::Array& b = o.at("b").AsArray();
  ASSERT_EQ(b.size(), 7u);
  EXPECT_TRUE(b[0].AsBool());
  EXPECT_TRUE(b[2].IsNull());
  // Negative zero compares equal to zero, so only the sign bit shows that the minus survived.
  EXPECT_TRUE(std::signbit(b[3].AsNumber()));
  EXPECT_EQ(b[4].AsNumber(), 100);
  EXPECT_EQ(b[5].AsNumber(), 1.5e-7);
  EXPECT_EQ(b[6].AsString(), "x");
  EXPECT_TRUE(o.at("b2").AsArray().empty());

  // With a repeated key the last value replaces the earlier one.
  EXPECT_EQ(DecodeJson(R"({"a":1,"a":{"x":2}})").value, DecodeJson(R"({"a":{"x":2}})").value);
  // 2^53 + 1 lies halfway between two doubles, 2^53 and 2^53 + 2, and the tie goes to the even
  // one, 2^53.
  EXPECT_EQ(DecodeJson("9007199254740993").value.AsNumber(), 9007199254740992.0);
  // A number too small for a double becomes zero, whereas one too large is an error.
  EXPECT_EQ(DecodeJson("1e-400").value.AsNumber(), 0.0);
}

TEST(JsonReaderTest, StringsRepairedAsThePlatformDoes) {
  struct Case {
    // The last row gives its length, 9, because the expected text ends in a zero byte that a plain
    // literal would lose.
    std::string_view in, want;
  } cases[] = {
      {R"("\ud800")", "\xef\xbf\xbd"},
      {R"("\ud800\udc00")", "\xf0\x90\x80\x80"},
      {R"("\uDBFF\uDFFF")", "\xf4\x8f\xbf\xbf"},
      {R"("\udc00x")", "\xef\xbf\xbdx"},
      {R"("\ud800\u0041")",
       "\xef\xbf\xbd"
       "A"},
      {R"("\ud800\ud800")", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\"\xff\"", "\xef\xbf\xbd"},
      {"\"\xed\xa0\x80\"", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\"\xc0\x80\"", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"\"\x7f\xc3\xa9\"", "\x7f\xc3\xa9"},
      {R"("\"\\\/\b\f\n\r\t\u0000")", std::string_view("\"\\/\b\f\n\r\t\0", 9)},
  };
  for (const Case& c : cases) {
    util::Result<Dyn> r = DecodeJson(c.in);
    // Repairs are silent: malformed bytes and lone surrogates must not produce an error.
    ASSERT_TRUE(r.err.ok()) << c.in << ": " << r.err.Text();
    EXPECT_EQ(r.value.AsString(), c.want) << c.in;
  }
  // Keys are repaired too.
  EXPECT_EQ(DecodeJson("{\"\xff\":1}").value.AsObject().begin()->first, "\xef\xbf\xbd");
}

// On the large stack the program decodes on: a value 10,000 deep takes more
// than a test thread's stack in a debug build.
TEST(JsonReaderTest, NestingDepthIsBounded) {
  util::RunOnLargeStack([] {
    // nested(3) is "[[[]]]": n arrays, one inside the other, all closed.
    auto nested = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(DecodeJson(nested(10000)).err.ok());
    EXPECT_EQ(DecodeJson(nested(10001)).err.Text(), "invalid character '[' exceeded max depth");
    // The depth error must come at bracket 10001, long before the missing closing brackets could
    // be noticed.
    EXPECT_EQ(DecodeJson(std::string(1000000, '[')).err.Text(), "invalid character '[' exceeded max depth");
    // An object needs a key first, so the second '{' is already a syntax error and the depth limit
    // is never reached.
    EXPECT_EQ(DecodeJson(std::string(1000000, '{')).err.Text(),
              "invalid character '{' looking for beginning of object key string");
  });
}

TEST(JsonReaderTest, ObjectsForExtraValues) {
  struct Case {
    std::string_view in, err;
    // Members left in the object after decoding. A syntax error leaves none, even after good
    // members; a number too large leaves its member in place, so {"a":1e400} counts 1. With
    // several such numbers the first is the one reported.
    size_t entries;
  } cases[] = {
      {R"({"a":1,"b":[1]})", "", 2},
      {"null", "", 0},
      {"[1]", "json: cannot unmarshal array into Go value of type map[string]interface {}", 0},
      {R"("x")", "json: cannot unmarshal string into Go value of type map[string]interface {}", 0},
      {"3", "json: cannot unmarshal number into Go value of type map[string]interface {}", 0},
      {"true", "json: cannot unmarshal bool into Go value of type map[string]interface {}", 0},
      {R"({"a":1} x)", "invalid character 'x' after top-level value", 0},
      // Numbers too large for a double: null in their place, and reported;
      // at the top level the kind that cannot be an object is reported.
      {R"({"a":1e400})", "json: cannot unmarshal number 1e400 into Go value of type float64", 1},
      {R"({"a":[1,1e400]})", "json: cannot unmarshal number 1e400 into Go value of type float64", 1},
      {R"({"a":{"b":[1e400]},"c":-2E999})", "json: cannot unmarshal number 1e400 into Go value of type float64", 2},
      {R"({"a":1.7976931348623159e308})",
       "json: cannot unmarshal number 1.7976931348623159e308 into Go value of type float64", 1},
      {R"({"a":1e400,"b":[1})", "invalid character '}' after array element", 0},
      {R"({"a":1e400)", "unexpected end of JSON input", 0},
      {"1e400", "json: cannot unmarshal number into Go value of type map[string]interface {}", 0},
      {" -1e400 ", "json: cannot unmarshal number into Go value of type map[string]interface {}", 0},
      {"[1,1e400]", "json: cannot unmarshal array into Go value of type map[string]interface {}", 0},
      {"1e400x", "invalid character 'x' after top-level value", 0},
  };
  for (const Case& c : cases) {
    util::Result<Dyn> r = DecodeJsonObject(c.in);
    EXPECT_EQ(r.err.Text(), c.err) << c.in;
    // Holds for failed rows too: the result is an object whatever the error, so AsObject can
    // follow.
    ASSERT_EQ(r.value.kind(), Dyn::Kind::kObject) << c.in;
    EXPECT_EQ(r.value.AsObject().size(), c.entries) << c.in;
  }
  // What stays of an object with a number too large: the others, and null.
  util::Result<Dyn> r = DecodeJsonObject(R"({"a":[1e400,{"c":3e999}],"d":5})");
  const Dyn::Object& o = r.value.AsObject();
  // Null takes the number's place rather than dropping the element, so later indexes do not shift.
  EXPECT_TRUE(o.at("a").AsArray()[0].IsNull());
  EXPECT_TRUE(o.at("a").AsArray()[1].AsObject().at("c").IsNull());
  // This member comes after both oversized numbers, which shows that reading goes on past them.
  EXPECT_EQ(o.at("d").AsNumber(), 5);
}

TEST(DynTest, ValuesViewTheTree) {
  util::Result<Dyn> r = DecodeJson(R"({"list":["a",2,null],"m":{"k":true}})");
  Value v = DynValue(r.value);
  EXPECT_EQ(v.type()->name, "map[string]interface {}");
  Value list = v.Get("list");
  EXPECT_EQ(list.type()->name, "[]interface {}");
  ASSERT_EQ(list.Len(), 3u);
  EXPECT_EQ(list.At(0).AsString(), "a");
  // Written as the integer 2, yet typed float64, as decoded numbers are.
  EXPECT_EQ(list.At(1).type()->name, "float64");
  EXPECT_EQ(list.At(2).kind(), Kind::kNil);
  EXPECT_FALSE(list.IsNilList());
  // Starts as true so that the check below proves Get cleared it.
  bool found = true;
  // A missing key gives kInvalid, distinct from the kNil that a JSON null gives.
  EXPECT_EQ(v.Get("none", &found).kind(), Kind::kInvalid);
  EXPECT_FALSE(found);
  EXPECT_TRUE(v.Get("m").Get("k").AsBool());
  EXPECT_EQ(v.SortedKeys(), (std::vector<std::string_view>{"list", "m"}));

  // An owned tree stays alive through values read out of it.
  Value owned = Value::Make(std::move(r.value));
  Value elem = owned.Get("list").At(0);
  // Drops the value that owned the tree, leaving elem, taken from two levels down, to keep its
  // text alive.
  owned = Value();
  EXPECT_EQ(elem.AsString(), "a");
}

}  // namespace
}  // namespace platform
