/*
 * Runs each input through HtmlEscape with line feeds kept and again with them broken, and compares
 * both results with the table.
 */
#include "platform/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(HtmlEscape, EscapesInOnePass) {
  struct Case {
    std::string in, keep, breaks;
  } cases[] = {
      {"", "", ""},
      {"open x: no such file", "open x: no such file", "open x: no such file"},
      {"a<b & c>d", "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d"},
      {"\"q\" 'a'", "&#34;q&#34; &#39;a&#39;", "&#34;q&#34; &#39;a&#39;"},
      {"&lt;", "&amp;lt;", "&amp;lt;"},  // no double decoding
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE9\n\t\x7f\r", "\xE9\n\t\x7f\r", "\xE9<br>\t\x7f\r"},  // other bytes copied
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlEscape(c.in), c.keep) << c.in;
    EXPECT_EQ(HtmlEscape(c.in, LineFeeds::kBreak), c.breaks) << c.in;
  }
  // Explicit lengths keep the zero byte inside the strings: 3 bytes go in, and 4 for the entity, 1
  // for the zero and 4 for the break make 9.
  EXPECT_EQ(HtmlEscape(std::string("<\0\n", 3), LineFeeds::kBreak, ZeroBytes::kKeep), std::string("&lt;\0<br>", 9));
}

}  // namespace
}  // namespace platform
