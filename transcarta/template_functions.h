// The nine functions the page template may call, registered under their
// names before the template text is parsed.
#pragma once

#include "htmltemplate/language/funcs.h"

namespace transcarta {

// MultiLine, reformatDate, YieldDosage, CalcTextareaHeight, Includes,
// ConvertLinebreaks, JSON, HasEndDates and EndDateInPast.
const htmltemplate::FuncMap& TemplateFunctions();

// The text escaped for HTML (& ' < > " and NUL as U+FFFD), with every line
// feed replaced by <br>.
std::string ConvertLinebreaksText(std::string_view text);

// One plus the number of line feeds in text.
int64_t CalcTextareaHeight(std::string_view text);

}  // namespace transcarta
