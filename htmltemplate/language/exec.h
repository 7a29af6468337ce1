// The executor: walks a parsed (and escaped) template tree over a data value,
// streaming the output to a writer.
#pragma once

#include <cstdint>

#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/funcs.h"
#include "platform/value.h"
#include "util/error.h"
#include "util/writer.h"

namespace htmltemplate {

// The deepest nesting of {{template}} calls; deeper recursion fails with an
// execution error. Execution also fails, rather than overflow, when the
// thread's stack is nearly used up (util::StackNearlyExhausted); on the
// rendering run's large stack that is far beyond any depth met in practice.
inline constexpr int kMaxTemplateDepth = 100000;

// Executes `tree` (one of `set`'s) with dot set to `data` and writes the
// output to `w` through a small buffer. On failure the output produced before
// the failure has been written and the error reads
// "template: name:line:col: executing \"name\" at <node>: message".
// Functions named by identifiers that the parser did not resolve are looked up
// in `funcs`.
// `max_steps` (0: no limit) bounds the number of nodes walked, for callers
// that run untrusted templates: past it execution fails.
util::Error Execute(const TemplateSet& set, const FuncMap& funcs, const Tree& tree, const platform::Value& data,
                    util::Writer& w, std::uint64_t max_steps = 0);

}  // namespace htmltemplate
