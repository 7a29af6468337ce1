// The block that an "unexpected EOF" parse error leaves open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace check {

struct OpenBlock {
  bool found = false;
  std::size_t offset = 0;  // of the opening "{{"
  std::string keyword;     // "range", "if", "with", "define", "block"
};

// Scans the actions of text (default delimiters) and gives the innermost
// {{if}}, {{range}}, {{with}}, {{define}} or {{block}} that no {{end}}
// closes.
OpenBlock InnermostUnclosed(std::string_view text);

}  // namespace check
