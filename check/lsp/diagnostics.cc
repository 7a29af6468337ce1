/*
 * Turns the checker's findings into the protocol's diagnostics, and holds the position and range
 * helpers for that. A finding has only a starting line and column, so Diagnostics converts these
 * to a byte offset, lets WordEnd choose where the underline stops, and maps both ends back through
 * a LineIndex.
 */
#include <string>

#include "check/lsp/features.h"

namespace check::lsp {
namespace {

// The protocol's DiagnosticSeverity.
constexpr int kError = 1;
constexpr int kWarning = 2;

constexpr std::string_view kWarningMark = "warning: ";

// The end of the word at `at`: a name, with its leading '.' or '$', or a
// quoted string; at a place without one, the end of the line.
std::size_t WordEnd(std::string_view text, std::size_t at) {
  std::size_t i = at;
  bool mark = i < text.size() && (text[i] == '.' || text[i] == '$');
  if (mark) ++i;
  // Set after the mark, so that i > name below means at least one name byte was read.
  std::size_t name = i;
  while (i < text.size() && IsNameByte(text[i])) ++i;
  if (mark || i > name) return i;  // ".Name", "$x", a name, or a lone '.' or '$'
  if (at < text.size() && (text[at] == '"' || text[at] == '`')) {
    // A string has to close on its own line to count as a word; otherwise the search falls through
    // to the end of the line.
    for (std::size_t k = at + 1; k < text.size() && text[k] != '\n'; ++k) {
      if (text[at] == '"' && text[k] == '\\') {
        // Skips the escaped byte, so the six bytes "a\"b" end at the last quote, not the middle
        // one. Backquoted strings have no escapes.
        ++k;
        continue;
      }
      if (text[k] == text[at]) return k + 1;
    }
  }
  std::size_t nl = text.find_first_of("\r\n", at);
  return nl == std::string_view::npos ? text.size() : nl;
}

}  // namespace

bool IsNameByte(char c) {
  // Bytes from 0x80 up count as name bytes, which keeps UTF-8 letters whole; the cast is needed
  // because char may be signed.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

Json PositionJson(const LineIndex& lines, std::size_t offset) {
  Position p = lines.PositionOf(offset);
  return Json::Object()
      .Set("line", Json::Integer(static_cast<long long>(p.line)))
      .Set("character", Json::Integer(static_cast<long long>(p.character)));
}

Json RangeJson(const LineIndex& lines, std::size_t begin, std::size_t end) {
  return Json::Object().Set("start", PositionJson(lines, begin)).Set("end", PositionJson(lines, end));
}

Json Diagnostics(std::string_view text, const std::vector<Finding>& findings) {
  LineIndex lines(text);
  Json out = Json::Array();
  for (const Finding& f : findings) {
    std::size_t at = OffsetOfLineColumn(text, f.line, f.col);
    std::string_view message = f.message;
    int severity = f.warning ? kWarning : kError;
    // A message with the mark becomes a warning even when f.warning is false, and loses the mark,
    // as the severity now says it.
    if (message.substr(0, kWarningMark.size()) == kWarningMark) {
      message.remove_prefix(kWarningMark.size());
      severity = kWarning;
    }
    out.Push(Json::Object()
                 .Set("range", RangeJson(lines, at, WordEnd(text, at)))
                 .Set("severity", Json::Integer(severity))
                 .Set("source", Json::String("transcarta-check"))
                 .Set("message", Json::String(std::string(message))));
  }
  return out;
}

}  // namespace check::lsp
