/*
 * Scans raw template text for named actions and for the action around an offset, without a parser,
 * so that broken text still yields results. FindTemplateNames steps from one "{{" to the next and
 * keeps those with a known keyword followed by a string literal; ActionAround looks backwards from
 * the offset instead.
 */
#include "check/lsp/template_names.h"

namespace check::lsp {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && IsSpace(t[i])) ++i;
  return i;
}

// The end of the string literal at t[i] (a quote or backquote), or npos.
std::size_t LiteralEnd(std::string_view t, std::size_t i) {
  char q = t[i];
  for (std::size_t k = i + 1; k < t.size(); ++k) {
    // A backslash escapes only in double quotes; between backquotes it is an ordinary character,
    // and line breaks are allowed.
    if (q == '"' && t[k] == '\\') {
      ++k;
      continue;
    }
    if (q == '"' && t[k] == '\n') return std::string_view::npos;
    if (t[k] == q) return k + 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<TemplateName> FindTemplateNames(std::string_view text) {
  std::vector<TemplateName> out;
  for (std::size_t at = text.find("{{"); at != std::string_view::npos; at = text.find("{{", at)) {
    std::size_t i = at + 2;
    // Moves on before any `continue`, so a rejected action cannot be found again forever.
    at = i;
    // A "-" trims only when a space follows it.
    if (i + 1 < text.size() && text[i] == '-' && IsSpace(text[i + 1])) ++i;
    i = SkipSpace(text, i);
    std::size_t word = i;
    while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') ++i;
    std::string_view kw = text.substr(word, i - word);
    TemplateName n{TemplateName::Action::kTemplate, {}, 0, 0};
    if (kw == "define") {
      n.action = TemplateName::Action::kDefine;
    } else if (kw == "block") {
      n.action = TemplateName::Action::kBlock;
    } else if (kw != "template") {
      continue;
    }
    if (i >= text.size() || !IsSpace(text[i])) continue;
    i = SkipSpace(text, i);
    if (i >= text.size() || (text[i] != '"' && text[i] != '`')) continue;
    std::size_t end = LiteralEnd(text, i);
    if (end == std::string_view::npos) continue;
    // Drops both quotes: a literal "nav" at 10 ends at 15, giving 3 bytes from 11.
    n.name = std::string(text.substr(i + 1, end - i - 2));
    n.begin = i;
    n.end = end;
    out.push_back(std::move(n));
    at = end;
  }
  return out;
}

bool ActionAround(std::string_view text, std::size_t offset, std::size_t* begin, std::size_t* end) {
  if (offset > text.size()) return false;
  // The nearest "{{" before the offset that no "}}" closes before it.
  std::size_t open = offset >= 1 ? text.rfind("{{", offset - 1) : std::string_view::npos;
  if (open == std::string_view::npos) return false;
  std::size_t close = text.find("}}", open + 2);
  // In "{{x}}" offset 4 is still inside, 5 is not.
  if (close != std::string_view::npos && close + 2 <= offset) return false;
  *begin = open;
  *end = close == std::string_view::npos ? text.size() : close + 2;
  return true;
}

}  // namespace check::lsp
