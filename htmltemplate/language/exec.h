// The executor: walks a parsed (and escaped) template tree over a data value,
// streaming the output to a writer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/funcs.h"
#include "htmltemplate/language/template_error.h"
#include "platform/value.h"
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
// "template: name:line:col: executing \"name\" at <node>: message", with its
// place as data (a failure of the writer names none).
// Functions named by identifiers that the parser did not resolve are looked up
// in `funcs`.
struct ExecLimits {
  // Bounds the number of nodes walked (0: no bound), for callers that run
  // untrusted templates: past it execution fails.
  std::uint64_t max_steps = 0;
  // Worker threads a long {{range}} over a list may run its iterations on
  // (0: none), when no iteration can affect another (see
  // IterationsIndependent). The output, the diagnostics written between it
  // and the error are those of a run in place; only the time differs.
  // Unused with a step bound.
  std::size_t workers = 0;
  // Fewer workers on a machine with fewer cores, none on a single core
  // (util::WorkerPool::PerCore), counted only once a range needs them.
  bool workers_per_core = false;
  // How long the rest of such a range must be expected to take on one
  // thread (timed over its first iterations) for the workers to take it
  // over: starting and waking them and handing their output on can cost a
  // millisecond or more on a virtual machine, where a thread's start and
  // wake-up are slow.
  std::chrono::nanoseconds run_ahead_after = std::chrono::milliseconds(3);
  // The shortest list worth timing for that.
  std::size_t run_ahead_from = 64;
};
TemplateError Execute(const TemplateSet& set, const FuncMap& funcs, const Tree& tree, const platform::Value& data,
                      util::Writer& w, const ExecLimits& limits = {});

// What an execution error's text starts with, before its place.
inline constexpr std::string_view kExecErrorPrefix = "template: ";

}  // namespace htmltemplate
