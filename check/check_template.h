// The whole check of one page template: loading, escaping, types.
#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/type_observer.h"

namespace check {

// Checks the template text as the rendering run would meet it: parsed as the
// page template (its name, the default delimiters, the nine functions), its
// entry point and every template it calls escaped for their HTML contexts,
// then every action reachable from the entry point checked against the
// Document's static types. Gives the parse error (which ends the check), the
// escaping error (the first; the types are still checked) and the type
// faults, sorted by position. Parse errors name a line only (column 1); a
// text that ends outside HTML text is reported just past its end. An
// observer, when given, hears the types of the type check (editors' hover).
std::vector<Finding> CheckTemplate(std::string_view text, TypeObserver* observer = nullptr);

}  // namespace check
