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

// What becomes of a zero byte.
enum class ZeroBytes {
  kReplace,  // replaced by U+FFFD (EF BF BD)
  kKeep,     // copied as it is
};

// text escaped in one pass: & < > " ' become &amp; &lt; &gt; &#34; &#39;, a
// zero byte is replaced by U+FFFD or kept as zero_bytes says, a line feed is
// kept or becomes <br> as line_feeds says; every other byte is copied.
// Entities already in text are escaped again (no decoding).
std::string HtmlEscape(std::string_view text, LineFeeds line_feeds = LineFeeds::kKeep,
                       ZeroBytes zero_bytes = ZeroBytes::kReplace);

}  // namespace platform
