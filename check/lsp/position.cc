#include "check/lsp/position.h"

#include <algorithm>

namespace check::lsp {

std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t* utf16_units) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  *utf16_units = 1;
  std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
  if (n <= 1 || i + n > text.size()) return 1;
  unsigned char b1 = byte(i + 1);
  // The second byte's range rules out overlong forms and surrogates.
  unsigned char lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
  unsigned char hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
  if (b1 < lo || b1 > hi) return 1;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 1;
  if (n == 4) *utf16_units = 2;
  return n;
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  // A page is indexed at every request. Most hold no carriage return: then
  // the line feeds are found with memchr, faster than a loop over the bytes
  // and not at the mercy of where the compiler places that loop.
  if (text.find('\r') == std::string_view::npos) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      starts_.push_back(i + 1);
    }
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts_.push_back(i + 1);
  }
}

std::size_t LineIndex::LineEnd(std::size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  std::size_t end = starts_[line + 1] - 1;  // the break's last byte
  if (end > starts_[line] && text_[end] == '\n' && text_[end - 1] == '\r') --end;
  return end;
}

Position LineIndex::PositionOf(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  std::size_t line =
      static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
  std::size_t end = std::min(offset, LineEnd(line));
  Position p{line, 0};
  for (std::size_t i = starts_[line]; i < end;) {
    std::size_t units = 1;
    std::size_t n = SequenceLength(text_, i, &units);
    if (i + n > end) break;  // offset inside this character
    p.character += units;
    i += n;
  }
  return p;
}

std::size_t LineIndex::OffsetOf(Position p) const {
  if (p.line >= starts_.size()) return text_.size();
  std::size_t end = LineEnd(p.line);
  std::size_t i = starts_[p.line], counted = 0;
  while (i < end && counted < p.character) {
    std::size_t units = 1;
    std::size_t n = SequenceLength(text_, i, &units);
    if (counted + units > p.character) break;  // between a surrogate pair
    counted += units;
    i += n;
  }
  return i;
}

std::size_t OffsetOfLineColumn(std::string_view text, int line, int column) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return text.size();
    start = nl + 1;
  }
  std::size_t nl = text.find('\n', start);
  std::size_t end = nl == std::string_view::npos ? text.size() : nl;
  std::size_t col = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  return std::min(start + col, end);
}

}  // namespace check::lsp
