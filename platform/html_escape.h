// Escaping text for HTML: the one escaper of the template's html builtin,
// the error block and the page template's ConvertLinebreaks function.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What becomes of a line feed.
enum class LineFeeds {
  kKeep,   // copied as it is
  kBreak,  // replaced by <br>
};

// text escaped in one pass: & < > " ' become &amp; &lt; &gt; &#34; &#39;, a
// zero byte becomes U+FFFD (EF BF BD), a line feed is kept or becomes <br>
// as line_feeds says; every other byte is copied. Entities already in text
// are escaped again (no decoding).
std::string HtmlEscape(std::string_view text, LineFeeds line_feeds = LineFeeds::kKeep);

}  // namespace platform
