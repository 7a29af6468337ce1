/*
 * Runs tables of inputs through the CSS escaper, decoder and value filter, with a fresh output
 * string for each case because all three append.
 */
#include "htmltemplate/escaper/css_escaper.h"

#include <gtest/gtest.h>

#include <string>

namespace htmltemplate {
namespace {

// The space after an escape keeps the next character out of it: without one, the quote and 'b' of
// the first case would read as the single escape \22b. The escaped backslash is not a hex escape
// and gets no space.
TEST(CssEscaper, EscapeCSS) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"a\"b'c\\d<e>", "a\\22 b\\27 c\\\\d\\3c e\\3e "},
      {"x(y);z:w", "x\\28y\\29\\3bz\\3aw"},
      {"{}&+/", "\\7b\\7d\\26\\2b\\2f "},
      {std::string_view("\0\t\n\f\r", 5), "\\0 \\9 \\a \\c \\d "},
      {"(1", "\\28 1"},
      {"( x", "\\28  x"},
      {"\xC3\xA9\xFF", "\xC3\xA9\xFF"},
  };
  for (const auto& c : cases) {
    std::string out;
    EscapeCSS(c.in, ContentType::kPlain, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

// For \110000 the value 0x110000 is too large, so it is divided by 16 to give U+11000 and the
// final 0 stays as text. A surrogate such as \d800 comes out as U+FFFD.
TEST(CssEscaper, DecodeCSS) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"\\61 bc", "abc"},
      {"\\A B", "\nB"},
      {"\\41\r\nB", "AB"},
      {"\\000041x", "Ax"},
      {"\\110000",
       "\xF0\x91\x80\x80"
       "0"},  // past U+10FFFF: the last digit is text
      {"\\d800", "\xEF\xBF\xBD"},
      {"\\\"\\\\\\z", "\"\\z"},
      {"a\\", "a"},
      {"\\\xC3\xA9", "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    std::string out;
    DecodeCSS(c.in, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
}

// The checks run on the decoded value, so \3b is refused as ';'. Spaces and hyphens are left out
// of the word search, which makes "ex pre-ssion" match "expression".
TEST(CssEscaper, FilterCSSValue) {
  const struct {
    std::string_view in, want;
  } cases[] = {
      {"red", "red"},
      {"#fff 10px 1.5em 50%", "#fff 10px 1.5em 50%"},
      {"a<b>", "a<b>"},  // the attribute escaper takes care of these
      {"!important", "!important"},
      {"\\72 ed", "red"},
      {"expression(x)", "ZgotmplZ"},
      {"EXPRESSION", "ZgotmplZ"},
      {"exp\\72 ession", "ZgotmplZ"},
      {"ex pre-ssion", "ZgotmplZ"},
      {"-moz-binding", "ZgotmplZ"},
      {"a--b", "ZgotmplZ"},
      {"-a-b-", "-a-b-"},
      {"url(x)", "ZgotmplZ"},
      {"a;b", "ZgotmplZ"},
      {"a/b", "ZgotmplZ"},
      {"a@b", "ZgotmplZ"},
      {"a`b", "ZgotmplZ"},
      {"a\\\\b", "ZgotmplZ"},
      {"\\3b", "ZgotmplZ"},
      {"\\0", "ZgotmplZ"},
      {std::string_view("a\0", 2), "ZgotmplZ"},
  };
  for (const auto& c : cases) {
    std::string out;
    FilterCSSValue(c.in, ContentType::kPlain, &out);
    EXPECT_EQ(out, c.want) << c.in;
  }
  // With kCSS the filter returns before decoding or checking anything.
  std::string trusted;
  FilterCSSValue("expression(x)", ContentType::kCSS, &trusted);
  EXPECT_EQ(trusted, "expression(x)");
}

}  // namespace
}  // namespace htmltemplate
