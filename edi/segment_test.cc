/*
 * Checks segments built from nested lists: reading values by position, copying and comparing,
 * printing in quoted form, and re-encoding as EDIFACT text. Seg builds the input, where the outer
 * list holds the elements and each inner list the values of one element. Texts, ToLists,
 * EscapeValue and ToEdi come from segment_testing.h, so a failure here can lie in those helpers as
 * well as in Segment.
 */
#include "edi/segment.h"
#include "edi/segment_testing.h"

#include <gtest/gtest.h>

namespace edi {
namespace {

Segment Seg(const Segment::Lists& elements) { return Segment{elements}; }

TEST(SegmentTest, ValueAndElementNeverFail) {
  Segment s = Seg({{"NAD"}, {"GP"}, {"0111", "AGB"}});
  EXPECT_EQ(s.Value(0, 0), "NAD");
  EXPECT_EQ(s.Tag(), "NAD");
  EXPECT_EQ(s.Value(2, 1), "AGB");
  // Out-of-range positions give an empty text: {3, 0} is one past the last element, {1, 1} one
  // past the only value of element 1, and the others are negative or far beyond the end.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {1, 1}, {-1, 0}, {0, -1}, {-5, -5}, {100000, 0}}) {
    EXPECT_EQ(s.Value(x, y), "") << x << "," << y;
  }
  EXPECT_EQ(Texts(s.Element(2)), (std::vector<std::string>{"0111", "AGB"}));
  EXPECT_TRUE(s.Element(3).empty());
  EXPECT_TRUE(s.Element(-1).empty());
  EXPECT_EQ(Segment().Tag(), "");
}

TEST(SegmentTest, CopiesAndComparesByValue) {
  Segment a = Seg({{"FTX"}, {"a", "b"}, {}});
  EXPECT_EQ(a.size(), 3u);
  Segment b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(ToLists(b), (Segment::Lists{{"FTX"}, {"a", "b"}, {}}));
  // Same bytes split or grouped differently are different segments.
  EXPECT_NE(a, Seg({{"FTX"}, {"ab"}, {}}));
  // Three elements and the bytes FTXab, as in a, so only the boundaries between values and
  // elements tell the two apart.
  EXPECT_NE(a, Seg({{"FTX"}, {"a"}, {"b"}}));
  EXPECT_NE(a, Seg({{"FTX"}, {"a", "b"}}));
  EXPECT_NE(a, Seg({{"FTX"}, {"a", "c"}, {}}));
  EXPECT_EQ(Segment(), Seg({}));
  EXPECT_TRUE(Seg({}).empty());
  // Emptiness goes by elements, not values: one element without values already makes the segment
  // non-empty.
  EXPECT_FALSE(Seg({{}}).empty());
  Segment moved = std::move(b);
  EXPECT_EQ(moved, a);
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
  b = moved;
  EXPECT_EQ(b, a);

  std::vector<std::string_view> seen;
  for (std::string_view v : a.Element(1)) seen.push_back(v);
  EXPECT_EQ(seen, (std::vector<std::string_view>{"a", "b"}));
  EXPECT_EQ(a.Element(1)[1], "b");
  EXPECT_EQ(a.Element(1), Seg({{"a", "b"}}).Element(0));
  EXPECT_TRUE(a.Element(2).empty());
  EXPECT_EQ(a.Element(2).begin(), a.Element(2).end());
}

// Expected forms were printed by the reference platform's %q of each list.
TEST(SegmentTest, StringQuotesLikeThePlatform) {
  // The wanted text is exact: brackets around each element, quotes around each value, one space
  // between neighbours, and nothing at all for a segment without elements.
  struct Case {
    Segment::Lists elements;
    std::string want;
  };
  const Case cases[] = {
      {{{"UNB"}, {"UNOC", "3"}}, R"(["UNB"] ["UNOC" "3"])"},
      {{}, ""},
      {{{}}, "[]"},
      {{{""}, {"", ""}}, R"([""] ["" ""])"},
      {{{"a\"b\\c"}}, R"(["a\"b\\c"])"},
      {{{std::string("\a\b\f\n\r\t\v\x00\x1b\x1f\x7f", 11)}}, R"(["\a\b\f\n\r\t\v\x00\x1b\x1f\x7f"])"},
      {{{"Pati\xc3\xabnte", "Pati\xebnte", "\xc3"}}, R"(["Patiënte" "Pati\xebnte" "\xc3"])"},
      {{{"\u00a0\u00ad\u2028\u200b\ufeff\ufffd"}}, R"(["\u00a0\u00ad\u2028\u200b\ufeff�"])"},
      {{{"\U0001F600\U000E0001\U0010FFFF\U000F0000"}}, R"(["😀\U000e0001\U0010ffff\U000f0000"])"},
      {{{"\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\x80", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf", "\xe2\x82"}},
       R"(["\xed\xa0\x80" "\xf4\x90\x80\x80" "\xc0\x80" "\xe0\x9f\xbf" "\xf0\x8f\xbf\xbf" "\xe2\x82"])"},
      {{{"\u0080\u009f", "\u0378\u0600\u061c", "\u3000\u1680\u2000"}},
       R"(["\u0080\u009f" "\u0378\u0600\u061c" "\u3000\u1680\u2000"])"},
      {{{"\u30ff\u4e00\u0301x\u0301"}}, R"(["ヿ一́x́"])"},
      {{{"Med: 'x' + y ? z"}}, R"(["Med: 'x' + y ? z"])"},
  };
  for (const Case& c : cases) EXPECT_EQ(Seg(c.elements).String(), c.want);
}

TEST(SegmentTest, EscapeValue) {
  EXPECT_EQ(EscapeValue("a?b:c"), "a??b?:c");
  // Each special character gets its own release character, ? included, so the first four
  // characters become eight and x stays as it is.
  EXPECT_EQ(EscapeValue("?:+'x"), "???:?+?'x");
  EXPECT_EQ(EscapeValue(""), "");
  EXPECT_EQ(EscapeValues({"1+1", "", "it's"}), (std::vector<std::string>{"1?+1", "", "it?'s"}));
  EXPECT_TRUE(EscapeValues({}).empty());
}

TEST(SegmentTest, ToEdiUsesDefaultSeparators) {
  EXPECT_EQ(ToEdi(Seg({{"UNB"}, {"UNOC", "3"}})), "UNB+UNOC:3'");
  // An element without values leaves its neighbours' separators side by side.
  EXPECT_EQ(ToEdi(Seg({{"A"}, {}, {"", "x?"}, {"B'"}})), "A++:x??+B?''");
  EXPECT_EQ(ToEdi(Segment()), "'");
}

}  // namespace
}  // namespace edi
