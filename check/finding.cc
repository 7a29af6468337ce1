/*
 * Turns a byte offset into a line and column by looking at the newlines before it.
 */
#include "check/finding.h"

#include <algorithm>

namespace check {

Finding FindingAt(std::string_view source, std::size_t offset, std::string message) {
  offset = std::min(offset, source.size());
  std::string_view before = source.substr(0, offset);
  std::size_t nl = before.rfind('\n');
  std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
  Finding f;
  f.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  f.col = 1 + static_cast<int>(offset - line_start);
  f.message = std::move(message);
  return f;
}

}  // namespace check
