/*
 * Runs one type check over a text and answers questions about the types met at each place. Analyze
 * passes a Recorder to CheckTemplate, which calls it back for commands, fields and variables; the
 * Recorder merges the reports by byte offset and then moves them into the Analysis. Its maps are
 * ordered, so the lists come out sorted by offset, and DotsWithin and NameAt rely on that order.
 */
#include "check/lsp/analysis.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "check/check_template.h"
#include "check/document_instance.h"
#include "check/type_observer.h"

namespace check::lsp {
namespace {

namespace ht = htmltemplate;

// Collects what the type check reports, keyed by place.
class Recorder final : public TypeObserver {
 public:
  explicit Recorder(std::string_view source) : source_(source) {}

  void OnCommand(const ht::CommandNode& cmd, const StaticType& dot, const StaticType&) override {
    // The escaper's own commands stand at no place of the text.
    if (!cmd.args.empty() && cmd.args[0]->type == ht::NodeType::kIdentifier &&
        cmd.args[0]->As<ht::IdentifierNode>().func != nullptr &&
        cmd.args[0]->As<ht::IdentifierNode>().ident.rfind("_html_template_", 0) == 0)
      return;
    // Commands are keyed by position alone, so a body checked with two types of dot gives one
    // entry holding both.
    AddType(dots_[cmd.pos], dot);
  }

  void OnField(std::size_t at, std::string_view name, const StaticType& receiver, const StaticType& value) override {
    // Only a field standing where the text has it.
    if (at >= source_.size() || source_[at] != '.' || source_.substr(at + 1, name.size()) != name) return;
    // The range takes in the dot: ".Name" at byte 10 covers 10 up to but not including 15.
    TypedName& n = Entry(TypedName::What::kField, at, at + 1 + name.size(), name);
    AddType(n.receivers, receiver);
    AddType(n.values, value);
  }

  void OnVariable(const ht::VariableNode& var, const StaticType& value) override {
    const std::string& name = var.ident[0];
    // A variable with fields is placed at its first field.
    std::size_t at = var.pos;
    // For "$x.Name" with the '$' at byte 10, pos is 12; taking off the two bytes of "$x" gives 10
    // again. The size test keeps the unsigned subtraction from wrapping.
    if (var.ident.size() > 1) at = at >= name.size() ? at - name.size() : at;
    if (source_.substr(at, name.size()) != name) return;
    AddType(Entry(TypedName::What::kVariable, at, at + name.size(), name).values, value);
  }

  // Moves the entries out, so it is to be called once, after the check has ended.
  void Into(Analysis& a) {
    for (auto& [key, n] : names_) a.names.push_back(std::move(n));
    for (auto& [at, dots] : dots_) a.dots.push_back({at, std::move(dots)});
  }

 private:
  TypedName& Entry(TypedName::What what, std::size_t begin, std::size_t end, std::string_view name) {
    // A second report of the same place finds the entry made by the first, so its types add up;
    // the fields set below just get the same values again.
    TypedName& n = names_[{begin, what}];
    n.what = what;
    n.begin = begin;
    n.end = end;
    n.name = std::string(name);
    return n;
  }

  std::string_view source_;
  std::map<std::pair<std::size_t, TypedName::What>, TypedName> names_;
  std::map<std::size_t, std::vector<StaticType>> dots_;
};

}  // namespace

const TypeModel& DocumentTypes() {
  // Built on the first call and shared from then on.
  static const TypeModel model(DocumentInstance());
  return model;
}

void AddType(std::vector<StaticType>& ts, const StaticType& t) {
  // A linear search keeps the types in the order they were first met, which is the order TypesText
  // prints.
  if (std::find(ts.begin(), ts.end(), t) == ts.end()) ts.push_back(t);
}

Analysis Analyze(std::string_view text) {
  Analysis a;
  Recorder r(text);
  a.findings = CheckTemplate(text, &r);
  r.Into(a);
  return a;
}

std::vector<StaticType> DotsWithin(const Analysis& a, std::size_t begin, std::size_t end) {
  std::vector<StaticType> out;
  // Finds the first command at or after begin; the loop then stops at end, so a command standing
  // exactly at end is left out.
  auto it = std::lower_bound(a.dots.begin(), a.dots.end(), begin,
                             [](const CommandDot& d, std::size_t at) { return d.at < at; });
  for (; it != a.dots.end() && it->at < end; ++it)
    for (const StaticType& t : it->dots) AddType(out, t);
  return out;
}

const TypedName* NameAt(const Analysis& a, std::size_t offset) {
  const TypedName* best = nullptr;
  for (const TypedName& n : a.names) {
    // Names are sorted by begin, so no later one can cover the offset either.
    if (n.begin > offset) break;
    // The last match wins, the one that begins nearest the offset. End is exclusive: in "$x.Name"
    // at byte 10, offset 11 gives "$x" and offset 12 gives ".Name".
    if (offset < n.end) best = &n;
  }
  return best;
}

std::vector<StaticType> ReceiversAt(const Analysis& a, std::size_t dot) {
  for (const TypedName& n : a.names)
    if (n.what == TypedName::What::kField && n.begin == dot) return n.receivers;
  return {};
}

std::string_view RecordName(std::string_view name) {
  while (!name.empty() && name[0] == '*') name.remove_prefix(1);
  // Cuts at the last dot; a name without one comes back whole, less its leading stars. The result
  // is a view into the argument and lives no longer than its text.
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::string TypeText(const StaticType& t) {
  switch (t.tag) {
    case StaticType::Tag::kTyped:
      return std::string(t.type->name);
    case StaticType::Tag::kNil:
      return "nil";
    case StaticType::Tag::kNoValue:
      return "no value";
    case StaticType::Tag::kAny:
      break;
  }
  return "interface {} (known at run time)";
}

std::string TypesText(const std::vector<StaticType>& ts) {
  std::string out;
  for (const StaticType& t : ts) {
    if (!out.empty()) out += " | ";
    out += TypeText(t);
  }
  return out;
}

}  // namespace check::lsp
