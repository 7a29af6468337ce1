// Whether the iterations of a {{range}} can run in any order, or at once.
#pragma once

#include "htmltemplate/language/ast.h"

namespace htmltemplate {

// True when no iteration of r's body can affect another iteration or what
// follows the range: the body assigns no variable ({{$x = ...}}, also in a
// parenthesized pipeline or a nested range's header) and holds no {{break}}
// that ends r. Templates the body calls are not looked into: they see only
// their own variables and cannot end r. The functions it calls are taken to
// have no effects beyond their diagnostics: the rules for code on a worker
// are in util/ordered_jobs.h.
bool IterationsIndependent(const RangeNode& r);

}  // namespace htmltemplate
