// The public face of the HTML template engine: a family of named templates
// that share functions, parsed from text, escaped for their HTML contexts on
// first execution and executed on a data value.
//
//   htmltemplate::Template t("page");
//   t.Funcs(funcs);                        // before Parse: names are checked
//   if (util::Error e = t.Parse(text)) ...  // "template: page:3: ..."
//   util::Error e = t.Execute(writer, platform::ValueOf(document));
//
// Parse and Execute give a TemplateError: the error as a util::Error, and
// the place its text names as data (e.Position().line) for tools.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/exec.h"
#include "htmltemplate/language/funcs.h"
#include "htmltemplate/language/template_error.h"
#include "platform/value.h"
#include "util/error.h"
#include "util/writer.h"

namespace htmltemplate {

class Template {
 public:
  // A new, empty family whose main template is `name`.
  explicit Template(std::string name);

  // Adds (or replaces) named functions. Functions must be registered before
  // the texts that call them are parsed. With RangeWorkers they may be
  // called on worker threads: each must follow the rules for code on a
  // worker in util/ordered_jobs.h (no effects beyond its result and its
  // diagnostics, no cache shared between threads unless thread_local).
  Template& Funcs(const FuncMap& funcs);

  // Parses text as this template's body; its {{define}}s and {{block}}s add
  // templates to the family. May be called again to add or replace
  // templates, but not after the family has been executed. A parse error
  // names its line (TemplateError::Position).
  TemplateError Parse(std::string_view text);
  // Parse for a text the family may keep as it is, rather than copy.
  TemplateError ParseText(std::string text);

  // Escapes this template (on its first execution) and executes it on `data`.
  // An escaping error fails this and every later execution before anything
  // is written; an execution error leaves the output written so far.
  TemplateError Execute(util::Writer& w, const platform::Value& data) const;

  // Bounds each execution of the family to `steps` walked nodes (0: no
  // bound), for running untrusted templates that could loop for very long.
  Template& LimitSteps(std::uint64_t steps);

  // Lets a {{range}} over a list of at least `from` elements run its
  // iterations on up to `workers` threads (0, the default: none) where they
  // cannot affect one another, once the rest of it is expected to take
  // `after` on one thread. The bytes written, the diagnostics between them
  // and the errors stay those of a run on one thread.
  Template& RangeWorkers(std::size_t workers, std::chrono::nanoseconds after = ExecLimits{}.run_ahead_after,
                         std::size_t from = ExecLimits{}.run_ahead_from);

  // RangeWorkers with one worker per core, up to `most`, and none on a
  // single core; the cores are counted only once a range needs workers.
  Template& RangeWorkersPerCore(std::size_t most);

  // The family's parse trees by name. Before the first execution they are as
  // parsed; escaping then rewrites the executed ones in place. For tools that
  // analyse a template without executing it (they escape a clone).
  const TemplateSet& Trees() const;

 private:
  friend struct TemplateTesting;
  struct Family;
  Template(std::shared_ptr<Family> family, std::string name) : family_(std::move(family)), name_(std::move(name)) {}

  std::shared_ptr<Family> family_;
  std::string name_;
};

}  // namespace htmltemplate
