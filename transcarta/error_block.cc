/*
 * Turns a failure text into an HTML block and writes it to standard output; the text is escaped on
 * its way into the fixed markup.
 */
#include "transcarta/error_block.h"

#include <unistd.h>

#include "transcarta/page_writer.h"

namespace transcarta {

std::string EscapeErrorText(std::string_view text) {
  std::string out;
  // Only a lower bound: an ampersand, for one, grows to five bytes, and out then grows as needed.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '\0': out += "\xEF\xBF\xBD"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ErrorBlock(std::string_view text) {
  return "<div class=\"error\"><strong>Error:</strong> " + EscapeErrorText(text) + "</div>";
}

void DumpError(std::string_view text) { WriteAll(STDOUT_FILENO, ErrorBlock(text), "/dev/stdout"); }

}  // namespace transcarta
