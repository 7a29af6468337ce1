/*
 * Pins the exact output of the quoting functions, the UTF-8 helpers under them and the edges of
 * the printable table. The quoting cases are tables of input and expected text, run through each
 * form in a loop. Since the functions append, each case starts from an empty string, except where
 * appending after a prefix is itself the point.
 */
#include "platform/quote.h"

#include <gtest/gtest.h>

#include "platform/printable.h"

namespace platform {
namespace {

// Expected forms printed by the reference platform's %q, %+q and %#q.
TEST(QuoteTest, MatchesReferenceForms) {
  // One row gives an input, its plain and ASCII-only quoted forms, and whether it fits between
  // back quotes. The row that starts with a NUL passes its length, as a view made from the bare
  // literal would be empty.
  struct Case {
    std::string_view in, q, plus_q;
    bool backquote;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")", true},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")", R"("\a\b\f\n\r\t\v")", false},
      {std::string_view("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")", R"("\x00\x01\x1f\x7f")", false},
      {"\xff", R"("\xff")", R"("\xff")", false},
      {"\xc3", R"("\xc3")", R"("\xc3")", false},
      {"\xc3\xa9", "\"\xc3\xa9\"", R"("\u00e9")", true},
      {"\u00a0", R"("\u00a0")", R"("\u00a0")", true},
      {"\u00ad", R"("\u00ad")", R"("\u00ad")", true},
      {"\u200b", R"("\u200b")", R"("\u200b")", true},
      {"\u2028", R"("\u2028")", R"("\u2028")", true},
      {"\U0001F600", "\"\U0001F600\"", R"("\U0001f600")", true},
      {"\U000E0001", R"("\U000e0001")", R"("\U000e0001")", true},
      {"\ufeff", R"("\ufeff")", R"("\ufeff")", false},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")", R"("\xed\xa0\x80")", false},
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")", R"("\xf4\x90\x80\x80")", false},
      {"\xf0\x9f\x98", R"("\xf0\x9f\x98")", R"("\xf0\x9f\x98")", false},
      {"'", R"("'")", R"("'")", true},
      {"\u0378", R"("\u0378")", R"("\u0378")", true},
      {"", R"("")", R"("")", true},
  };
  for (const Case& c : cases) {
    std::string q, plus;
    QuoteTo(c.in, &q);
    QuoteTo(c.in, /*ascii_only=*/true, &plus);
    // The expected text is printed on failure to show which row broke.
    EXPECT_EQ(q, c.q) << c.q;
    EXPECT_EQ(plus, c.plus_q) << c.q;
    EXPECT_EQ(CanBackquote(c.in), c.backquote) << c.q;
  }
}

TEST(QuoteTest, LongTextAppendsInPlace) {
  std::string in(100000, 'x');
  in[50000] = '\n';
  std::string out = "prefix:";
  QuoteTo(in, &out);
  // 7 bytes of prefix, then the input plus 3: two quotes and one extra byte, because the newline
  // is written as two characters.
  ASSERT_EQ(out.size(), 7 + in.size() + 3);
  // The opening quote sits at index 7, so input byte k lands at 8 + k up to the newline. The slice
  // therefore starts with the x just before it.
  EXPECT_EQ(out.substr(7 + 50000, 4), "x\\nx");
}

TEST(QuoteTest, ListsAndRunes) {
  std::string out;
  const std::vector<std::string> items{"a", "b\n"};
  QuoteList(items, &out);
  EXPECT_EQ(out, R"(["a" "b\n"])");
  out.clear();
  // An empty span of the other element type covers the second overload and the empty list
  // together.
  QuoteList(std::span<const std::string_view>(), &out);
  EXPECT_EQ(out, "[]");

  // A double quote stays bare between single quotes, while values outside the rune range and
  // surrogates all come out as U+FFFD.
  struct Case {
    int64_t r;
    std::string_view want;
  } runes[] = {{'a', "'a'"},           {'\'', R"('\'')"},         {'"', "'\"'"},
               {'\n', R"('\n')"},      {0x7f, R"('\x7f')"},       {0x110000, "'\xef\xbf\xbd'"},
               {-1, "'\xef\xbf\xbd'"}, {0xD800, "'\xef\xbf\xbd'"}};
  for (const Case& c : runes) {
    out.clear();
    QuoteRuneTo(c.r, &out);
    EXPECT_EQ(out, c.want) << c.r;
  }
}

TEST(QuoteTest, DecodeRuneReplacesEachBadByte) {
  // Each byte of an ill-formed sequence counts as one replacement.
  std::string_view s =
      "\xed\xa0\x80"
      "a\xe2\x82\xac\xf0\x9f";
  std::vector<std::pair<char32_t, size_t>> got;
  for (size_t i = 0; i < s.size();) {
    DecodedRune d = DecodeRune(s, i);
    got.emplace_back(d.rune, d.size);
    i += d.size;
  }
  // The encoded surrogate gives three errors of size 1, the euro sign is one rune of size 3, and
  // the cut-off four-byte sequence at the end gives one error for each of its two bytes.
  std::vector<std::pair<char32_t, size_t>> want{{0xFFFD, 1}, {0xFFFD, 1}, {0xFFFD, 1}, {'a', 1},
                                                {0x20AC, 3}, {0xFFFD, 1}, {0xFFFD, 1}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(ValidUtf8("a\xc3\xa9"));
  EXPECT_FALSE(ValidUtf8("a\xc3"));
  std::string enc;
  // A surrogate has no valid encoding and is written as U+FFFD; 0x10FFFF is the highest rune and
  // takes four bytes.
  AppendRune(0xD800, &enc);
  AppendRune(0x10FFFF, &enc);
  EXPECT_EQ(enc, "\xef\xbf\xbd\xf4\x8f\xbf\xbf");
}

// Most checks come in pairs on either side of a boundary, so a table range that is off by one
// fails here.
TEST(PrintableTest, TableEdges) {
  EXPECT_TRUE(IsPrintable(' '));
  EXPECT_FALSE(IsPrintable(0x7F));
  EXPECT_FALSE(IsPrintable(0xA0));
  EXPECT_TRUE(IsPrintable(0xA1));
  EXPECT_FALSE(IsPrintable(0xAD));
  EXPECT_TRUE(IsPrintable(0x3134A));
  EXPECT_FALSE(IsPrintable(0x3134B));
  EXPECT_TRUE(IsPrintable(0xE01EF));
  EXPECT_FALSE(IsPrintable(0x10FFFF));
}

}  // namespace
}  // namespace platform
