/*
 * Implements a template as a name plus a family held by shared pointer, so handles on one family
 * see the same trees, functions, limits and escaping results. Parsing adds trees to the family
 * until the first execution closes it. Execution escapes the named template once, stores the
 * outcome under that name, and then either returns the stored error or runs the tree.
 */
#include "htmltemplate/template.h"

#include <map>
#include <optional>

#include "htmltemplate/escaper/escape.h"
#include "htmltemplate/language/error_texts.h"
#include "htmltemplate/language/exec.h"
#include "htmltemplate/language/node_arena.h"
#include "htmltemplate/language/template_parser.h"
#include "htmltemplate/template_testing.h"

namespace htmltemplate {

struct Template::Family {
  TemplateSet set;
  FuncMap funcs;
  // Escaping outcome per executed template name: empty error = escaped.
  std::map<std::string, TemplateError, std::less<>> escaped;
  bool executed = false;
  ExecLimits limits;
};

Template::Template(std::string name) : family_(std::make_shared<Family>()), name_(std::move(name)) {}

const TemplateSet& Template::Trees() const { return family_->set; }

Template& Template::Funcs(const FuncMap& funcs) {
  for (const auto& [name, f] : funcs) family_->funcs[name] = f;
  return *this;
}

TemplateError Template::Parse(std::string_view text) { return ParseText(std::string(text)); }

TemplateError Template::ParseText(std::string text) {
  if (family_->executed) return util::Error::New("html/template: cannot Parse after Execute");
  auto [trees, err] = htmltemplate::Parse(name_, std::make_shared<const std::string>(std::move(text)), family_->funcs);
  // Nothing has been added yet, so a failed parse leaves the family's templates as they were.
  if (err) return err;
  for (auto& tree : trees) {
    // An empty definition does not replace an existing template.
    if (const Tree* old = family_->set.Find(tree->name); old && IsEmptyTree(tree->root.get())) continue;
    family_->set.Add(std::move(tree));
  }
  return {};
}

TemplateError Template::Execute(util::Writer& w, const platform::Value& data) const {
  std::string_view name = name_;
  Family& f = *family_;
  // Set before the lookup, so even an execution that finds no template closes the family to
  // further parsing.
  f.executed = true;
  const Tree* tree = f.set.Find(name);
  if (tree == nullptr || tree->root == nullptr) {
    return util::Error::New(error_text::IncompleteOrEmpty(name));
  }
  auto it = f.escaped.find(name);
  if (it == f.escaped.end()) {
    TemplateError e;
    {
      // The escape pass's new nodes (escaper calls, copies of templates)
      // share an arena as the parsed ones do.
      NodeArenaScope arena;
      e = EscapeTemplates(f.set, name);
    }
    // A failure is stored like a success: later calls return the same error without running the
    // escape pass again.
    it = f.escaped.emplace(std::string(name), e).first;
    // The pass was given the set to change, so the tree is looked up again instead of relying on
    // the earlier pointer.
    tree = f.set.Find(name);
  }
  if (it->second) return it->second;
  return htmltemplate::Execute(f.set, f.funcs, *tree, data, w, f.limits);
}

Template& Template::LimitSteps(std::uint64_t steps) {
  family_->limits.max_steps = steps;
  return *this;
}

Template& Template::RangeWorkersPerCore(std::size_t most) {
  RangeWorkers(most);
  // Must follow the RangeWorkers call, which clears this flag; in the other order the count would
  // be a fixed one.
  family_->limits.workers_per_core = true;
  return *this;
}

Template& Template::RangeWorkers(std::size_t workers, std::chrono::nanoseconds after, std::size_t from) {
  family_->limits.workers = workers;
  family_->limits.workers_per_core = false;
  family_->limits.run_ahead_after = after;
  family_->limits.run_ahead_from = from;
  return *this;
}

std::optional<Template> TemplateTesting::Lookup(const Template& t, std::string_view name) {
  if (t.family_->set.Find(name) == nullptr) return std::nullopt;
  return Template(t.family_, std::string(name));
}

}  // namespace htmltemplate
