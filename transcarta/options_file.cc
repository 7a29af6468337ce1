/*
 * Cuts lines off the front of the text and splits each into a name and a value, stopping at the
 * first fault.
 */
#include "transcarta/options_file.h"

namespace transcarta {

OptionLines ParseOptionLines(std::string_view text) {
  OptionLines out;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    util::Error err;
    std::size_t eq = line.find('=');
    // Tested first, so it is reported even when "=" is missing as well.
    if (line.find('\0') != std::string_view::npos) {
      err = ErrOptionLineWithZeroByte;
    } else if (eq == std::string_view::npos) {
      err = ErrOptionLineWithoutEquals;
    } else if (eq == 0) {
      err = ErrOptionLineWithoutName;
    }
    if (err) {
      // Drops the good lines before the fault.
      out.lines.clear();
      out.err = err;
      out.err_line = number;
      return out;
    }
    out.lines.push_back({number, std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
  }
  return out;
}

}  // namespace transcarta
