// Where a template's escaping context went wrong, for the escaping errors
// whose text names no place: a quoted attribute value, a tag, a comment or
// an element whose end never comes, a quote in an unquoted attribute value.
#pragma once

#include <cstddef>
#include <string>

#include "htmltemplate/language/ast.h"

namespace check {

struct ContextBreak {
  bool found = false;
  std::size_t offset = 0;  // in the tree's source
  std::string what;        // "the \" quoted attribute value opened here", ...
};

// Follows the text of `tree` (the first branch of each {{if}}, {{range}} and
// {{with}}, and the templates of `set` it calls, in place) through the HTML
// contexts and gives the place where the context of the end, or of the
// first error, was entered.
ContextBreak FindContextBreak(const htmltemplate::TemplateSet& set, const htmltemplate::Tree& tree);

}  // namespace check
