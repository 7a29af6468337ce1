// The characters that template names (fields, variables, functions) are made
// of: '_', and the Unicode letters and digits.
#pragma once

namespace htmltemplate {

// True when the code point may appear in a template name.
bool IsNameRune(char32_t r);

}  // namespace htmltemplate
