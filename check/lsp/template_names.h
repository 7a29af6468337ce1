// The {{define}}, {{block}} and {{template}} actions of a template text,
// found by reading the text itself, so that they are known even while the
// text does not parse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check::lsp {

struct TemplateName {
  enum class Action { kDefine, kBlock, kTemplate };
  Action action;
  std::string name;       // the string's contents as written, escapes kept
  std::size_t begin = 0;  // the string literal, quotes included
  std::size_t end = 0;
};

// Every such action, in the order of the text.
std::vector<TemplateName> FindTemplateNames(std::string_view text);

// The byte range [*begin, *end) of the action ({{ to }}) that holds `offset`,
// when one does; an action still open runs to the text's end.
bool ActionAround(std::string_view text, std::size_t offset, std::size_t* begin, std::size_t* end);

}  // namespace check::lsp
