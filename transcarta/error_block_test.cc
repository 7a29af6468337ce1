/*
 * Compares the escaped text and the finished block with literal strings, including input that
 * already looks escaped.
 */
#include "transcarta/error_block.h"

#include <gtest/gtest.h>

namespace transcarta {
namespace {

TEST(ErrorBlock, EscapesInOnePass) {
  struct Case {
    // The input is a std::string so that the case with a zero byte keeps all three bytes; a plain
    // C string would end at the zero.
    std::string in, want;
  } cases[] = {
      {"", ""},
      {"open x: no such file", "open x: no such file"},
      {"a<b & c>d", "a&lt;b &amp; c&gt;d"},
      {"\"q\" 'a'", "&#34;q&#34; &#39;a&#39;"},
      {"&lt;", "&amp;lt;"},  // no double decoding
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"\xE9\n\t\x7f", "\xE9\n\t\x7f"},  // other bytes copied
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeErrorText(c.in), c.want) << c.in;
}

TEST(ErrorBlock, Markup) {
  EXPECT_EQ(ErrorBlock("EOF"), "<div class=\"error\"><strong>Error:</strong> EOF</div>");
  EXPECT_EQ(ErrorBlock("<x>"), "<div class=\"error\"><strong>Error:</strong> &lt;x&gt;</div>");
}

}  // namespace
}  // namespace transcarta
