#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace platform {
namespace {

// The rune that ends a text decodes as the same bytes do from the front;
// a broken or cut sequence at the end reads as one U+FFFD of one byte.
TEST(Utf8, DecodeLastRune) {
  struct Case {
    std::string_view s;
    char32_t rune;
    size_t size;
  };
  const Case cases[] = {
      {"a", 'a', 1},
      {"x\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xE2\x82", kRuneError, 1},      // cut short
      {"\x80", kRuneError, 1},          // a lone continuation byte
      {"\xC3\xA9\x80", kRuneError, 1},  // one continuation too many
      {"\xED\xA0\x80", kRuneError, 1},  // a surrogate
      {"\xC0\xAF", kRuneError, 1},      // overlong
      {"\x80\x80\x80\x80\x80", kRuneError, 1},
  };
  for (const Case& c : cases) {
    DecodedRune d = DecodeLastRune(c.s);
    EXPECT_EQ(d.rune, c.rune) << testing::PrintToString(std::string(c.s));
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(std::string(c.s));
  }
}

TEST(Utf8, TrimSpaceRunes) {
  EXPECT_EQ(TrimSpaceRunes(" \t\n text/javascript \r"), "text/javascript");
  // No-break space, ideographic space and U+2009 are white space; U+200B is not.
  EXPECT_EQ(TrimSpaceRunes("\xC2\xA0\xE3\x80\x80"
                           "a b\xE2\x80\x89"),
            "a b");
  EXPECT_EQ(TrimSpaceRunes("\xE2\x80\x8B"
                           "a"),
            "\xE2\x80\x8B"
            "a");
  EXPECT_EQ(TrimSpaceRunes(" \xE2\x80 "), "\xE2\x80");
  EXPECT_EQ(TrimSpaceRunes("  "), "");
}

}  // namespace
}  // namespace platform
