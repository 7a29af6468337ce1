/*
 * Finds the block left open in a template by scanning its text without parsing it.
 * InnermostUnclosed keeps a stack of block keywords, and ActionEnd takes it past each action, so
 * that braces inside quoted text or comments are not read as actions.
 */
#include "check/unclosed_block.h"

#include <vector>

namespace check {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of the action whose body starts at i: just past its "}}", or
// npos. Quoted texts and comments may hold "}}".
std::size_t ActionEnd(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      // A backslash skips the next character, and a newline ends an unclosed quote. This can leave
      // i past the end, which the loop condition catches before substr would throw.
      for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i)
        if (s[i] == '\\') ++i;
      ++i;
    } else if (c == '`') {
      std::size_t e = s.find('`', i + 1);
      if (e == std::string_view::npos) return e;
      i = e + 1;
    } else if (s.substr(i, 2) == "/*") {
      std::size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) return e;
      i = e + 2;
    } else if (s.substr(i, 2) == "}}") {
      return i + 2;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

OpenBlock InnermostUnclosed(std::string_view text) {
  std::vector<OpenBlock> open;
  std::size_t at = 0;
  while ((at = text.find("{{", at)) != std::string_view::npos) {
    std::size_t i = at + 2;
    if (i < text.size() && text[i] == '-' && i + 1 < text.size() && IsSpace(text[i + 1])) ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::size_t w = i;
    while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') ++i;
    std::string_view word = text.substr(w, i - w);
    bool word_ends = i >= text.size() || !((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= '0' && text[i] <= '9') ||
                                           text[i] == '_' || text[i] == '.');
    if (word_ends) {
      if (word == "if" || word == "range" || word == "with" || word == "define" || word == "block") {
        // Pushed before the end of the action is looked for, so a final "{{if .A" without "}}" is
        // itself reported.
        open.push_back({true, at, std::string(word)});
      } else if (word == "end" && !open.empty()) {
        open.pop_back();
      }
    }
    std::size_t end = ActionEnd(text, i);
    if (end == std::string_view::npos) break;
    at = end;
  }
  // For "{{if .A}}{{range .B}}{{end}}" the end pops the range, leaving the if at offset 0.
  return open.empty() ? OpenBlock{} : open.back();
}

}  // namespace check
