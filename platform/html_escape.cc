/*
 * Escapes text with one switch over each byte, appending to a separate string, so an ampersand
 * written as part of a replacement is never escaped again.
 */
#include "platform/html_escape.h"

namespace platform {

std::string HtmlEscape(std::string_view text, LineFeeds line_feeds, ZeroBytes zero_bytes) {
  std::string out;
  // Leaves room for an eighth more than the input; a result that grows further makes the string
  // reallocate.
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&#34;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\0':
        if (zero_bytes == ZeroBytes::kReplace) {
          out += "\xEF\xBF\xBD";
        } else {
          out += c;
        }
        break;
      case '\n':
        if (line_feeds == LineFeeds::kBreak) {
          out += "<br>";
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace platform
