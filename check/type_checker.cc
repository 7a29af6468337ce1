#include "check/type_checker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "check/builtin_rules.h"
#include "check/endless_calls.h"
#include "check/nearest_name.h"
#include "htmltemplate/escaper/context.h"
#include "htmltemplate/language/builtins.h"
#include "htmltemplate/language/error_texts.h"
#include "htmltemplate/language/exec.h"

namespace check {
namespace {

using htmltemplate::Builtin;
using htmltemplate::NodePtr;
using htmltemplate::NodeType;
using htmltemplate::Tree;
using platform::Kind;
using platform::Type;
namespace ht = htmltemplate;
namespace et = htmltemplate::error_text;

// The record type's name without its package and pointer marks, as template
// authors know it ("Patient" for "deconstruct.Patient").
std::string_view ShortName(std::string_view name) {
  while (!name.empty() && name[0] == '*') name.remove_prefix(1);
  // With the pointer marks gone, the last dot ends the package: "deconstruct.Patient" gives
  // "Patient", and a name without a dot is returned whole.
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// A missing type counts as interface {}, because callers pass nullptr for a parameter that takes
// any value.
bool IsInterface(const Type* t) { return t == nullptr || t == &platform::kInterfaceType; }

// The static types a value may have: one, or several where a variable is
// assigned in branches or an and/or gives one of its operands.
struct Val {
  static constexpr std::size_t kMaxAlts = 8;  // more become "known at run time"
  std::vector<StaticType> alts;               // never empty

  Val() : alts{StaticType::Any()} {}
  Val(const StaticType& t) : alts{t} {}  // NOLINT: a single type is a value
  bool Single() const { return alts.size() == 1; }
  const StaticType& One() const { return alts[0]; }
  void Add(const StaticType& t) {
    if (std::find(alts.begin(), alts.end(), t) != alts.end()) return;
    if (alts.size() >= kMaxAlts) {
      alts.assign(1, StaticType::Any());
      return;
    }
    alts.push_back(t);
  }
  void Add(const Val& v) {
    for (const StaticType& t : v.alts) Add(t);
  }
  friend bool operator==(const Val&, const Val&) = default;
};

// The name of a static type as template authors read it in findings:
// records by their short name.
std::string Shown(const StaticType& t) {
  if (t.tag == StaticType::Tag::kNoValue) return "no value";
  if (t.IsTyped() && t.kind() == Kind::kRecord) return std::string(ShortName(t.type->name));
  return std::string(NameOf(t));
}

std::string Shown(const Val& v) {
  std::string out;
  for (std::size_t i = 0; i < v.alts.size(); ++i) {
    if (i > 0) out += i + 1 == v.alts.size() ? " or " : ", ";
    out += Shown(v.alts[i]);
  }
  return out;
}

// Whether a value of type `have` passes for a parameter of type `param`, by
// the engine's own rule.
bool Converts(const Type* param, const Type* have) {
  static const char kAny = 0;
  // Only the verdict of ConvertArg matters here: the probe has a type but no real object behind
  // it, and the converted value is dropped.
  platform::Value probe = platform::Value::Of(have, &kAny);
  platform::Value out;
  return ht::ConvertArg(param, probe, &out);
}

class Checker {
 public:
  Checker(const ht::TemplateSet& set, const ht::FuncMap& funcs, const TypeModel& model, TypeObserver* observer)
      : set_(set), funcs_(funcs), model_(model), observer_(observer) {}

  void Run(std::string_view entry) {
    const Tree* t = set_.Find(entry);
    if (t == nullptr || t->root == nullptr) return;
    Enqueue(t, model_.Root(), {});
    // A worklist rather than recursion: long chains of calls cannot exhaust the stack.
    while (!jobs_.empty()) {
      Job j = std::move(jobs_.back());
      jobs_.pop_back();
      dead_ = j.dead ? 1 : 0;
      job_ = j.id;
      // A job checked from a live call keeps that check's calls and context
      // should a check from a dead branch come after it.
      JobInfo& info = job_info_[j.id];
      keep_body_ = info.checked && !info.dead && j.dead;
      if (!keep_body_)
        info = {j.tree->source ? std::string_view(*j.tree->source) : std::string_view(), j.context, j.dead, true};
      CheckTree(*j.tree, j.dot, j.context);
      dead_ = 0;
    }
    ReportEndlessCalls();
  }

  std::vector<Finding> Take() {
    std::sort(findings_.begin(), findings_.end());
    findings_.erase(std::unique(findings_.begin(), findings_.end()), findings_.end());
    // A warning that is also a fault (a template called from a dead branch
    // and a live one) is the fault.
    std::set<std::tuple<int, int, std::string_view>> faults;
    for (const Finding& f : findings_)
      if (!f.warning) faults.emplace(f.line, f.col, f.message);
    std::erase_if(findings_, [&](const Finding& f) { return f.warning && faults.count({f.line, f.col, f.message}); });
    return std::move(findings_);
  }

  // Warns of the templates that no call reaches: their actions are not
  // checked, and a misspelt call name is a likely reason.
  void WarnUncalled() {
    for (const auto& [name, tree] : set_.trees()) {
      if (name.find(ht::kMangleMark) != std::string::npos || tree->root == nullptr) continue;
      if (reached_.count(std::string(OwnName(name))) || ht::IsEmptyTree(tree->root.get())) continue;
      std::string_view src = tree->source ? std::string_view(*tree->source) : std::string_view();
      // The {{define}} that opens the body.
      std::size_t at = std::min(tree->root->pos, src.size());
      std::size_t def = src.rfind("define", at);
      std::size_t open = def == std::string_view::npos ? std::string_view::npos : src.rfind("{{", def);
      source_ = src;
      context_.clear();
      Warn(open == std::string_view::npos ? at : open, "template \"" + name + "\" is defined but never called");
    }
  }

 private:
  struct Var {
    std::string_view name;
    Val type;
    friend bool operator==(const Var&, const Var&) = default;
  };
  using Vars = std::vector<Var>;
  struct Job {
    const Tree* tree;
    StaticType dot;
    std::string context;
    bool dead = false;   // called only from branches that never run  // "; in \"name\", called at L:C with T", or empty
                         // for the entry point
    std::size_t id = 0;  // the (template, dot) pair's number
  };
  struct JobInfo {
    std::string_view source;
    std::string context;
    bool dead = false;
    bool checked = false;
  };
  using Args = std::span<const NodePtr>;

  // Gives the (template, dot) pair's number.
  std::size_t Enqueue(const Tree* t, const StaticType& dot, std::string context) {
    reached_.insert(std::string(OwnName(t->name)));
    // A template called only from branches that never run is checked for
    // warnings; called from one that runs, for faults (again, if need be).
    const bool dead = dead_ > 0;
    auto [it, added] = seen_.emplace(std::make_tuple(t, dot.tag, dot.type), Seen{dead, job_info_.size()});
    if (added) job_info_.emplace_back();
    if (added || (it->second.dead && !dead)) {
      it->second.dead = it->second.dead && dead;
      jobs_.push_back({t, dot, std::move(context), dead, it->second.id});
    }
    return it->second.id;
  }

  // A template whose every path calls, directly or through others, itself
  // with the same type of dot: the engine stops at its depth limit.
  void ReportEndlessCalls() {
    for (const EndlessCalls::Closer& c : endless_.CycleClosers()) {
      const JobInfo& info = job_info_[c.job];
      source_ = info.source;
      context_ = info.context;
      if (info.dead) {
        Warn(c.site, et::ExceededTemplateDepth(ht::kMaxTemplateDepth));
      } else {
        Report(c.site, et::ExceededTemplateDepth(ht::kMaxTemplateDepth));
      }
    }
  }

  void CheckTree(const Tree& t, const StaticType& dot, const std::string& context) {
    source_ = t.source ? std::string_view(*t.source) : std::string_view();
    tree_ = &t;
    dot_ = dot;
    context_ = context;
    vars_.clear();
    range_memo_.clear();
    vars_.push_back({"$", dot});
    paths_.clear();
    paths_.emplace_back();
    for (const auto& n : t.root->nodes) Walk(dot, *n);
    if (!keep_body_) endless_.SetBody(job_, endless_.AnyOf(paths_.back()));
    paths_.clear();
  }

  Finding& Report(std::size_t offset, std::string message) {
    Finding f = FindingAt(source_, offset, std::move(message) + context_);
    if (dead_ > 0) f.warning = true;
    return findings_.emplace_back(std::move(f));
  }
  void Warn(std::size_t offset, std::string message) {
    Finding f = FindingAt(source_, offset, std::move(message) + context_);
    f.warning = true;
    findings_.push_back(std::move(f));
  }

  Var* Lookup(std::string_view name) {
    for (std::size_t i = vars_.size(); i > 0; --i)
      if (vars_[i - 1].name == name) return &vars_[i - 1];
    return nullptr;
  }

  // The variables after one of two paths: each may hold what either gave it.
  static Vars Join(Vars a, const Vars& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i].type.Add(b[i].type);
    return a;
  }
  static Vars Cut(Vars v, std::size_t n) {
    v.resize(std::min(n, v.size()));
    return v;
  }

  // ---- walking
  void Walk(const Val& dot, const ht::Node& node) {
    switch (node.type) {
      case NodeType::kList:
        for (const auto& n : node.As<ht::ListNode>().nodes) Walk(dot, *n);
        break;
      case NodeType::kAction:
        Pipeline(dot, *node.As<ht::ActionNode>().pipe);
        break;
      case NodeType::kIf:
      case NodeType::kWith:
        Branch(dot, node.As<ht::BranchNode>(), node.type == NodeType::kWith);
        break;
      case NodeType::kRange: {
        // A loop met again with the same types in view ends as it did then:
        // nested loops that widen their variables stay polynomial.
        std::vector<std::uintptr_t> key = MemoKey(node, dot);
        auto it = range_memo_.find(key);
        if (it != range_memo_.end()) {
          vars_ = it->second;
          break;
        }
        Range(dot, node.As<ht::RangeNode>());
        range_memo_.emplace(std::move(key), vars_);
        break;
      }
      case NodeType::kTemplate:
        CallTemplate(dot, node.As<ht::TemplateNode>());
        break;
      default:
        break;
    }
  }

  std::vector<std::uintptr_t> MemoKey(const ht::Node& node, const Val& dot) const {
    std::vector<std::uintptr_t> key{reinterpret_cast<std::uintptr_t>(&node), static_cast<std::uintptr_t>(dead_)};
    auto add = [&key](const Val& v) {
      key.push_back(v.alts.size());
      for (const StaticType& t : v.alts) {
        key.push_back(static_cast<std::uintptr_t>(t.tag));
        key.push_back(reinterpret_cast<std::uintptr_t>(t.type));
      }
    };
    add(dot);
    for (const Var& v : vars_) {
      key.push_back(reinterpret_cast<std::uintptr_t>(v.name.data()));
      key.push_back(v.name.size());
      add(v.type);
    }
    return key;
  }

  // A constant condition: the branch it leaves out never runs.
  static int ConstantTruth(const ht::PipeNode& p) {
    if (p.cmds.size() != 1 || p.cmds[0]->args.size() != 1 || !p.decl.empty()) return -1;
    const ht::Node& n = *p.cmds[0]->args[0];
    if (n.type == NodeType::kBool) return n.As<ht::BoolNode>().value ? 1 : 0;
    return -1;
  }

  void WalkDead(bool dead, const Val& dot, const ht::Node& list, std::size_t at, const char* why) {
    if (!dead) return Walk(dot, list);
    Warn(at, why);
    ++dead_;
    Walk(dot, list);
    --dead_;
  }

  void Branch(const Val& dot, const ht::BranchNode& b, bool is_with) {
    std::size_t mark = vars_.size();
    Val v = Pipeline(dot, *b.pipe);
    int truth = is_with ? -1 : ConstantTruth(*b.pipe);
    const std::size_t cond = truth < 0 ? b.pos : b.pipe->cmds[0]->args[0]->pos;
    Vars entry = vars_;
    // A with over no value never runs its body.
    bool runs = !is_with || v.alts.size() > 1 || v.One().tag != StaticType::Tag::kNoValue;
    Vars then = Cut(entry, mark);
    // The calls each branch makes on every path through it.
    EndlessCalls::Term then_calls = EndlessCalls::kNone;
    EndlessCalls::Term else_calls = EndlessCalls::kNone;
    if (runs) {
      paths_.emplace_back();
      if (b.list)
        WalkDead(truth == 0, is_with ? v : dot, *b.list, cond, "this branch never runs: its condition is false");
      then_calls = endless_.AnyOf(paths_.back());
      paths_.pop_back();
      then = Cut(vars_, mark);
    }
    vars_ = entry;
    paths_.emplace_back();
    if (b.else_list) WalkDead(truth == 1, dot, *b.else_list, cond, "the else branch never runs: the condition is true");
    else_calls = endless_.AnyOf(paths_.back());
    paths_.pop_back();
    EndlessCalls::Term both = endless_.Both(then_calls, else_calls);
    if (both != EndlessCalls::kNone) paths_.back().push_back(both);
    vars_ = Join(then, Cut(vars_, mark));
  }

  void Range(const Val& dot, const ht::RangeNode& r) {
    std::size_t mark = vars_.size();
    Val v = Pipeline(dot, *r.pipe);
    Val key, elem;
    key.alts.clear();
    elem.alts.clear();
    bool runs = false;
    for (const StaticType& t : v.alts) {
      switch (t.kind()) {
        case Kind::kList:
          key.Add(StaticType::Of(&platform::kIntType));
          elem.Add(StaticType::Of(t.type->elem));
          runs = true;
          break;
        case Kind::kMap:
          key.Add(StaticType::Of(&platform::kStringType));
          elem.Add(StaticType::Of(t.type->elem));
          runs = true;
          break;
        case Kind::kInvalid:
          if (t.IsAny()) {
            key.Add(StaticType::Any());
            elem.Add(StaticType::Any());
            runs = true;
          }
          break;
        default:
          Report(r.pipe->pos, "range can't iterate over a value of type " + std::string(t.type->name));
          break;
      }
    }
    if (key.alts.empty()) key = Val();
    if (elem.alts.empty()) elem = Val();
    const auto& decl = r.pipe->decl;
    if (!decl.empty()) {
      // The declared (or assigned) variables hold the key and the element.
      auto set = [&](std::size_t i, const Val& t) {
        if (r.pipe->is_assign) {
          if (Var* var = Lookup(decl[i]->ident[0])) var->type = t;
        } else {
          vars_[vars_.size() - decl.size() + i].type = t;
        }
      };
      if (decl.size() > 1) set(0, key);
      set(decl.size() - 1, elem);
    }
    Vars entry = vars_;
    Vars after = Cut(entry, mark);
    // A loop may run its body no time, and break or continue end its
    // paths: the calls in it are not made on every path.
    paths_.emplace_back();
    if (runs) {
      // The body runs again from where it ends: walk it until the types its
      // variables may hold on entry stop growing.
      std::size_t inner = vars_.size();
      for (int pass = 0; pass < 3; ++pass) {
        Vars start = vars_;
        Walk(elem, *r.list);
        vars_.resize(inner);
        vars_ = Join(start, vars_);
        if (vars_ == start) break;
      }
      after = Join(after, Cut(vars_, mark));
    }
    vars_ = entry;
    if (r.else_list) {
      Walk(dot, *r.else_list);
      after = Join(after, Cut(vars_, mark));
    }
    paths_.pop_back();
    vars_ = after;
  }

  void CallTemplate(const Val& dot, const ht::TemplateNode& t) {
    const Tree* tree = set_.Find(t.name);
    if (tree == nullptr || tree->root == nullptr) Report(t.pos, et::TemplateNotDefined(t.name)).missing_template = true;
    Val arg = t.pipe ? Pipeline(dot, *t.pipe) : Val(StaticType::NoValue());
    if (tree == nullptr || tree->root == nullptr) return;
    Finding site = FindingAt(source_, t.pos, {});
    for (const StaticType& a : arg.alts) {
      std::string context = "; in \"" + std::string(OwnName(tree->name)) + "\", called at " +
                            std::to_string(site.line) + ":" + std::to_string(site.col) + " with " + Shown(a);
      std::size_t callee = Enqueue(tree, a, std::move(context));
      // Only a call with one type known here can be followed to the job
      // that runs.
      const bool known = a.IsTyped() || a.tag == StaticType::Tag::kNoValue;
      if (arg.Single() && known && !paths_.empty()) paths_.back().push_back(endless_.Call(callee, t.pos, dead_ > 0));
    }
  }

  // The name a template was defined with, without the escaper's context
  // suffix of a copy.
  static std::string_view OwnName(std::string_view name) {
    std::size_t at = name.find(ht::kMangleMark);
    return at == std::string_view::npos ? name : name.substr(0, at);
  }

  // ---- pipelines and commands
  Val Pipeline(const Val& dot, const ht::PipeNode& pipe) {
    Val value;
    for (std::size_t i = 0; i < pipe.cmds.size(); ++i) {
      value = Command(dot, *pipe.cmds[i], i > 0 ? &value : nullptr);
      if (observer_) {  // for editors
        for (const StaticType& d : dot.alts)
          for (const StaticType& v : value.alts) observer_->OnCommand(*pipe.cmds[i], d, v);
      }
    }
    if (pipe.is_assign) {
      for (const auto& var : pipe.decl) {
        if (Var* v = Lookup(var->ident[0])) {
          v->type = value;
        } else {
          std::size_t at = pipe.cmds.empty() ? pipe.pos : pipe.cmds[0]->pos;
          Report(at, et::UndefinedVariable(var->ident[0]));
        }
      }
    } else {
      for (const auto& var : pipe.decl) vars_.push_back({var->ident[0], value});
    }
    return value;
  }

  bool NotAFunction(const ht::CommandNode& cmd, const Val* final) {
    if (cmd.args.size() > 1 || final != nullptr) {
      Report(cmd.args[0]->pos, et::ArgumentToNonFunction(ht::NodeString(*cmd.args[0])));
      return false;
    }
    return true;
  }

  Val Command(const Val& dot, const ht::CommandNode& cmd, const Val* final) {
    const ht::Node& first = *cmd.args[0];
    Args args(cmd.args);
    switch (first.type) {
      case NodeType::kField:
        return FieldChain(dot, dot, first.As<ht::FieldNode>().ident, FieldOffsets(first), args, final);
      case NodeType::kChain:
        return Chain(dot, first.As<ht::ChainNode>(), args, final);
      case NodeType::kIdentifier:
        return Function(dot, first.As<ht::IdentifierNode>(), args, final, cmd);
      case NodeType::kPipeline:
        if (!NotAFunction(cmd, final)) return {};
        return Pipeline(dot, first.As<ht::PipeNode>());
      case NodeType::kVariable:
        return Variable(dot, first.As<ht::VariableNode>(), args, final);
      default:
        break;
    }
    if (!NotAFunction(cmd, final)) return {};
    switch (first.type) {
      case NodeType::kBool:
        return StaticType::Of(&platform::kBoolType);
      case NodeType::kDot:
        return dot;
      case NodeType::kNil:
        Report(first.pos, std::string(et::kNilIsNotACommand));
        return {};
      case NodeType::kNumber:
        return Constant(first.As<ht::NumberNode>());
      case NodeType::kString:
        return StaticType::Of(&platform::kStringType);
      default:
        return {};
    }
  }

  // The type of a number constant as a command or an argument of any type.
  StaticType Constant(const ht::NumberNode& n) {
    if (n.is_complex) return StaticType::Of(&platform::kComplex128Type);
    std::string_view text = n.text;
    bool hex_int = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                   text.find_first_of("pP") == std::string_view::npos;
    if (n.is_float && !hex_int && !n.is_char && text.find_first_of(".eEpP") != std::string_view::npos)
      return StaticType::Of(&platform::kFloat64Type);
    if (n.is_int) return StaticType::Of(&platform::kIntType);
    if (n.is_uint) {
      Report(n.pos, et::OverflowsInt(n.text));
      return {};
    }
    return StaticType::Of(&platform::kFloat64Type);
  }

  // ---- fields
  // Where each name of a field chain starts in the source: the parser places
  // a field chain of several names at its second name, a variable with
  // fields at its first field.
  std::vector<std::size_t> FieldOffsets(const ht::Node& n) {
    std::span<const std::string> names;
    std::size_t first = n.pos;
    switch (n.type) {
      case NodeType::kField: {
        const auto& ident = n.As<ht::FieldNode>().ident;
        names = ident;
        if (ident.size() > 1) first = n.pos >= ident[0].size() + 1 ? n.pos - ident[0].size() - 1 : n.pos;
        break;
      }
      case NodeType::kVariable: {
        const auto& ident = n.As<ht::VariableNode>().ident;
        names = std::span<const std::string>(ident).subspan(1);
        // A variable with fields is placed at its first field.
        first = ident.size() > 1 ? n.pos : n.pos + ident[0].size();
        break;
      }
      case NodeType::kChain:
        names = n.As<ht::ChainNode>().field;
        break;
      default:
        break;
    }
    std::vector<std::size_t> out;
    std::size_t at = first;
    for (const std::string& name : names) {
      bool here = at < source_.size() && source_[at] == '.' && source_.substr(at + 1, name.size()) == name;
      out.push_back(here ? at : n.pos);
      at += name.size() + 1;
    }
    return out;
  }

  // Where a node's text starts.
  std::size_t StartOf(const ht::Node& n) {
    if (n.type != NodeType::kField) return n.pos;
    std::vector<std::size_t> at = FieldOffsets(n);
    return at.empty() ? n.pos : at.front();
  }

  Val FieldChain(const Val& dot, Val receiver, std::span<const std::string> ident,
                 const std::vector<std::size_t>& offsets, Args args, const Val* final) {
    std::size_t n = ident.size();
    for (std::size_t i = 0; i < n; ++i) {
      bool last = i + 1 == n;
      Val next;
      next.alts.clear();
      // A value of several types: each must have the field.
      std::string of = receiver.Single() ? std::string() : " (the value may be " + Shown(receiver) + ")";
      for (const StaticType& t : receiver.alts) {
        StaticType got = Field(dot, ident[i], last ? args : Args(), last ? final : nullptr, t, offsets[i], of);
        if (observer_) observer_->OnField(offsets[i], ident[i], t, got);  // for editors
        next.Add(got);
      }
      receiver = std::move(next);
    }
    return receiver;
  }

  std::string Suggestion(const Type* t, std::string_view name) {
    // A name of the Document, not of this value: most likely $ was meant,
    // where $ is the Document.
    const StaticType root = model_.Root();
    if (root.IsTyped() && dot_ == root && root.type != t) {
      StaticMember m = model_.Find(root.type, name);
      if (m.known && (m.method != nullptr || (m.field != nullptr && !m.field->hidden)))
        return "; did you mean $." + std::string(name) + "?";
    }
    std::vector<std::string_view> names = model_.MemberNames(t);
    std::string_view near = NearestName(name, names);
    return near.empty() ? std::string() : "; did you mean " + std::string(near) + "?";
  }

  StaticType Field(const Val& dot, const std::string& name, Args args, const Val* final, const StaticType& receiver,
                   std::size_t at, const std::string& of) {
    if (receiver.tag == StaticType::Tag::kNoValue) return receiver;
    if (!receiver.IsTyped()) return {};
    bool has_args = args.size() > 1 || final != nullptr;
    const Type* t = receiver.type;
    StaticMember m = model_.Find(t, name);
    if (!m.known) return {};
    if (m.method != nullptr) {
      Call(dot, name, m.method->params, m.method->variadic, args, final, at, m.method->results);
      return StaticType::Of(m.method->result);
    }
    switch (t->kind) {
      case Kind::kRecord:
        if (m.field == nullptr) {
          Report(at, et::CantEvaluateField(name, t->name) + of + Suggestion(t, name));
          return {};
        }
        if (m.field->hidden) {
          Report(at, et::UnexportedField(name, t->name));
          return {};
        }
        if (has_args) {
          Report(at, et::FieldWithArguments(name));
          return {};
        }
        return m.type;
      case Kind::kMap:
        if (has_args) {
          Report(at, et::NotAMethodWithArguments(name));
          return {};
        }
        return StaticType::Of(t->elem);
      default:
        Report(at, et::CantEvaluateField(name, t->name) + of + Suggestion(t, name));
        return {};
    }
  }

  Val Variable(const Val& dot, const ht::VariableNode& var, Args args, const Val* final) {
    Val type;
    if (const Var* v = Lookup(var.ident[0])) type = v->type;
    if (observer_) {  // for editors
      for (const StaticType& t : type.alts) observer_->OnVariable(var, t);
    }
    if (var.ident.size() == 1) {
      if (args.size() > 1 || final != nullptr) {
        Report(var.pos, et::ArgumentToNonFunction(ht::NodeString(var)));
        return {};
      }
      return type;
    }
    return FieldChain(dot, type, std::span<const std::string>(var.ident).subspan(1), FieldOffsets(var), args, final);
  }

  Val Chain(const Val& dot, const ht::ChainNode& chain, Args args, const Val* final) {
    if (chain.node->type == NodeType::kNil) {
      Report(chain.pos, et::IndirectionThroughNil(ht::NodeString(chain)));
      return {};
    }
    Val base = Arg(dot, nullptr, *chain.node, true);
    return FieldChain(dot, base, chain.field, FieldOffsets(chain), args, final);
  }

  // ---- calls
  Val Function(const Val& dot, const ht::IdentifierNode& id, Args args, const Val* final, const ht::Node& ctx) {
    if (id.builtin != Builtin::kNone && id.func == nullptr) return CallBuiltin(dot, id, args, final, ctx);
    const platform::Func* f = id.func;
    if (f == nullptr) {
      auto it = funcs_.find(std::string_view(id.ident));
      if (it == funcs_.end()) {
        Report(ctx.pos, et::NotADefinedFunction(id.ident));
        return {};
      }
      f = &it->second;
    }
    Call(dot, id.ident, f->params, f->variadic, args, final, ctx.pos);
    if (id.ident == "ConvertLinebreaks" && args.size() == 2) {
      // It writes a value that is no text through fmt, braces and all.
      Val v = Arg(dot, nullptr, *args[1], true);
      for (const StaticType& t : v.alts) {
        Kind k = t.kind();
        if (k == Kind::kRecord || k == Kind::kList || k == Kind::kMap)
          Warn(ctx.pos, "ConvertLinebreaks of " + std::string(NameOf(t)) + ", not a text: it prints the value");
      }
    }
    return StaticType::Of(f->result);
  }

  // The arguments' own faults, when the call itself already fails.
  void ArgsAlone(const Val& dot, Args args) {
    for (std::size_t i = 1; i < args.size(); ++i) Arg(dot, nullptr, *args[i], true);
  }

  void Call(const Val& dot, std::string_view name, std::span<const Type* const> params, bool variadic, Args args,
            const Val* final, std::size_t at, int results = 1) {
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    std::size_t fixed = params.size();
    std::string n(name);
    if (variadic && params.empty()) {
      Report(at, et::VariadicWithoutParameters(n));
      return ArgsAlone(dot, args);
    }
    if (variadic) {
      fixed = params.size() - 1;
      if (num_in < fixed) {
        Report(at, et::WrongNumberOfArgs(n, true, fixed, given));
        return ArgsAlone(dot, args);
      }
    } else if (num_in != params.size()) {
      Report(at, et::WrongNumberOfArgs(n, false, params.size(), num_in));
      return ArgsAlone(dot, args);
    }
    if (results != 1) {
      Report(at, et::CantCallWithResults(n, results));
      return ArgsAlone(dot, args);
    }
    for (std::size_t i = 0; i < given; ++i) Arg(dot, i < fixed ? params[i] : params.back(), *args[i + 1]);
    if (final) Validate(*final, num_in - 1 < fixed ? params[num_in - 1] : params.back(), at);
  }

  // The argument node's kind as a finding names it: a character constant
  // is a rune.
  static std::string Describe(const ht::Node* n, const StaticType& t) {
    if (n != nullptr && n->type == NodeType::kNumber && n->As<ht::NumberNode>().is_char)
      return n->As<ht::NumberNode>().text + ", a rune";
    if (!t.IsTyped()) return std::string(NameOf(t));
    switch (t.kind()) {
      case Kind::kString:
        return "a text (" + std::string(t.type->name) + ")";
      case Kind::kInt:
        return "a number (" + std::string(t.type->name) + ")";
      case Kind::kFloat:
        return "a number (" + std::string(t.type->name) + ")";
      case Kind::kBool:
        return "a truth value (" + std::string(t.type->name) + ")";
      default:
        return std::string(t.type->name);
    }
  }

  // Why eq fails on a record that holds a list or a map, even through
  // nested records, or empty.
  bool Comparable(const Type* t, int depth = 0) const {
    if (t == nullptr || t->pointer || depth > 8) return true;
    if (t->kind == Kind::kList || t->kind == Kind::kMap) return false;
    if (t->kind != Kind::kRecord) return true;
    for (const platform::Field& f : t->fields) {
      StaticMember m = model_.Find(t, f.name);
      if (!m.known) return true;
      if (m.field == &f && m.type.IsTyped() && !Comparable(m.type.type, depth + 1)) return false;
    }
    return true;
  }

  Val CallBuiltin(const Val& dot, const ht::IdentifierNode& id, Args args, const Val* final, const ht::Node& ctx) {
    const Builtin b = id.builtin;
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    const ht::BuiltinArity arity = ht::ArityOf(b);
    const std::size_t want = arity.count;
    const bool at_least = arity.at_least;
    if (at_least ? num_in < want : num_in != want) {
      Report(ctx.pos, et::WrongNumberOfArgs(id.ident, at_least, want, at_least ? given : num_in));
      ArgsAlone(dot, args);
      return {};
    }
    std::vector<Val> argv;
    std::vector<const ht::Node*> nodes;
    argv.reserve(num_in);
    for (std::size_t i = 1; i < args.size(); ++i) {
      bool format = b == Builtin::kPrintf && i == 1;
      argv.push_back(format ? Arg(dot, &platform::kStringType, *args[i]) : Arg(dot, nullptr, *args[i], true));
      nodes.push_back(args[i].get());
    }
    if (final) {
      argv.push_back(b == Builtin::kPrintf && given == 0 ? Validate(*final, &platform::kStringType, ctx.pos) : *final);
      nodes.push_back(nullptr);
    }
    if (b == Builtin::kAnd || b == Builtin::kOr) {
      // The result is one of the arguments.
      Val out = argv[0];
      for (const Val& v : argv) out.Add(v);
      return out;
    }
    if (b == Builtin::kPrintf) PrintfWarnings(args, final, argv, ctx.pos);
    // Each combination of the arguments' types; the first fault found is
    // the finding.
    Val result;
    result.alts.clear();
    std::vector<StaticType> one(argv.size());
    std::vector<std::size_t> pick(argv.size(), 0);
    for (int combos = 0; combos < 64; ++combos) {
      for (std::size_t i = 0; i < argv.size(); ++i) one[i] = argv[i].alts[pick[i]];
      if (std::string fault = BuiltinFault(b, one, nodes); !fault.empty()) {
        Report(ctx.pos, et::ErrorCalling(id.ident, fault));
        return {};
      }
      result.Add(CheckBuiltin(b, one).result);
      std::size_t i = 0;
      while (i < pick.size() && ++pick[i] == argv[i].alts.size()) pick[i++] = 0;
      if (i == pick.size()) break;
    }
    if (result.alts.empty()) return {};
    return result;
  }

  // The fault of one call of builtin b, with the kinds compared named.
  std::string BuiltinFault(Builtin b, std::span<const StaticType> args, const std::vector<const ht::Node*>& nodes) {
    const bool compare = b == Builtin::kEq || b == Builtin::kNe || b == Builtin::kLt || b == Builtin::kLe ||
                         b == Builtin::kGt || b == Builtin::kGe;
    BuiltinOutcome o = CheckBuiltin(b, args);
    if (!o.fault.empty()) {
      if (!compare || args.size() < 2 || o.fault.rfind("non-comparable", 0) == 0 ||
          o.fault == et::ErrMissingComparison.Text())
        return o.fault;
      // The first argument that the first cannot be compared with.
      std::size_t other = 1;
      for (std::size_t i = 1; i < args.size(); ++i) {
        StaticType pair[] = {args[0], args[i]};
        if (!CheckBuiltin(b, pair).fault.empty()) {
          other = i;
          break;
        }
      }
      return o.fault + ": " + Describe(nodes[0], args[0]) + " against " + Describe(nodes[other], args[other]);
    }
    if (b == Builtin::kEq || b == Builtin::kNe) {
      for (const StaticType& t : args) {
        if (t.IsTyped() && t.kind() == Kind::kRecord && !Comparable(t.type))
          return "non-comparable type " + std::string(t.type->name) + " (a record that holds a list or map)";
      }
    }
    return {};
  }

  // printf's format against its arguments, where the format is a constant:
  // what fmt would print in place of a value.
  void PrintfWarnings(Args args, const Val* final, const std::vector<Val>& argv, std::size_t at) {
    if (args.size() < 2 || args[1]->type != NodeType::kString || final != nullptr) return;
    const std::string& format = args[1]->As<ht::StringNode>().text;
    std::size_t next = 1;  // the argument the next verb takes
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%') continue;
      std::size_t j = i + 1;
      while (j < format.size() && std::strchr("+-# 0", format[j]) != nullptr) ++j;
      while (j < format.size() && ((format[j] >= '0' && format[j] <= '9') || format[j] == '.')) ++j;
      if (j >= format.size()) return;
      char verb = format[j];
      i = j;
      if (verb == '%') continue;
      if (verb == '[' || verb == '*') return;  // explicit indexes and widths: not followed
      if (next >= argv.size()) {
        Warn(at, std::string("printf prints %!") + verb + "(MISSING): the format wants more arguments");
        return;
      }
      const Val& v = argv[next++];
      if (!v.Single() || !v.One().IsTyped() || !v.One().type->methods.empty()) continue;
      const StaticType& t = v.One();
      const char* fits = nullptr;
      switch (t.kind()) {
        case Kind::kString:
          fits = "svqxX";
          break;
        case Kind::kInt:
          fits = "vdbocqxXUeEfFgGT";
          break;
        case Kind::kFloat:
          fits = "vbeEfFgGxXT";
          break;
        case Kind::kBool:
          fits = "vtT";
          break;
        default:
          break;
      }
      if (t.kind() == Kind::kInt) fits = "vdbocqxXU";
      if (fits != nullptr && std::strchr(fits, verb) == nullptr && verb != 'T') {
        Warn(StartOf(*args[next]), std::string("printf prints %!") + verb + "(" + std::string(t.type->name) +
                                       "=…): the verb %" + verb + " does not fit a " + std::string(t.type->name));
      }
    }
    if (next < argv.size()) {
      Warn(at, "printf prints %!(EXTRA " + std::string(NameOf(argv[next].One())) +
                   "=…): more arguments than the format uses");
    }
  }

  // An argument for a parameter of type t (nullptr: any value); a raw one
  // (of a builtin) is not converted.
  Val Arg(const Val& dot, const Type* t, const ht::Node& n, bool raw = false) {
    Val v;
    switch (n.type) {
      case NodeType::kDot:
        v = dot;
        break;
      case NodeType::kNil:
        if (ht::CanBeNil(t)) return IsInterface(t) ? StaticType::Nil() : StaticType::Of(t);
        Report(n.pos, et::CannotAssignNil(t->name));
        return {};
      case NodeType::kField:
        v = FieldChain(dot, dot, n.As<ht::FieldNode>().ident, FieldOffsets(n), {}, nullptr);
        break;
      case NodeType::kVariable:
        v = Variable(dot, n.As<ht::VariableNode>(), {}, nullptr);
        break;
      case NodeType::kPipeline:
        v = Pipeline(dot, n.As<ht::PipeNode>());
        break;
      case NodeType::kIdentifier:
        v = Function(dot, n.As<ht::IdentifierNode>(), {}, nullptr, n);
        break;
      case NodeType::kChain:
        v = Chain(dot, n.As<ht::ChainNode>(), {}, nullptr);
        break;
      default:
        return Literal(t, n);
    }
    if (raw) return v;
    return Validate(v, t, n.pos);
  }

  StaticType Literal(const Type* t, const ht::Node& n) {
    const std::string text = ht::NodeString(n);
    if (IsInterface(t)) {
      switch (n.type) {
        case NodeType::kBool:
          return StaticType::Of(&platform::kBoolType);
        case NodeType::kNumber:
          return Constant(n.As<ht::NumberNode>());
        case NodeType::kString:
          return StaticType::Of(&platform::kStringType);
        default:
          Report(n.pos, et::CantAssignToEmptyInterface(text));
          return {};
      }
    }
    std::string fault;
    switch (t->kind) {
      case Kind::kBool:
        if (n.type != NodeType::kBool) fault = et::ExpectedFound("bool", text);
        break;
      case Kind::kFloat:
        if (n.type != NodeType::kNumber || !n.As<ht::NumberNode>().is_float) fault = et::ExpectedFound("float", text);
        break;
      case Kind::kInt:
        if (n.type != NodeType::kNumber || !n.As<ht::NumberNode>().is_int) fault = et::ExpectedFound("integer", text);
        break;
      case Kind::kString:
        if (n.type != NodeType::kString) fault = et::ExpectedFound("string", text);
        break;
      default:
        fault = et::CantHandleForArg(text, t->name);
        break;
    }
    if (!fault.empty()) {
      Report(n.pos, fault);
      return {};
    }
    return StaticType::Of(t);
  }

  // A value passed for a parameter of type t: each type it may have must fit.
  Val Validate(const Val& v, const Type* t, std::size_t at) {
    if (IsInterface(t)) {
      Val out;
      out.alts.clear();
      for (const StaticType& a : v.alts) out.Add(a.tag == StaticType::Tag::kNoValue ? StaticType::Nil() : a);
      return out;
    }
    for (const StaticType& a : v.alts) {
      switch (a.tag) {
        case StaticType::Tag::kAny:
        case StaticType::Tag::kNil:
          break;
        case StaticType::Tag::kNoValue:
          if (!ht::CanBeNil(t)) {
            Report(at, et::InvalidValueExpected(t->name));
            return {};
          }
          break;
        case StaticType::Tag::kTyped:
          if (!Converts(t, a.type)) {
            Report(at, et::WrongTypeForValue(ht::TypeName(t), a.type->name));
            return {};
          }
          break;
      }
    }
    return StaticType::Of(t);
  }

  const ht::TemplateSet& set_;
  const ht::FuncMap& funcs_;
  const TypeModel& model_;
  TypeObserver* observer_;  // may be null
  std::vector<Job> jobs_;
  // (template, dot) pairs checked, whether only from dead branches, and
  // their numbers.
  struct Seen {
    bool dead;
    std::size_t id;
  };
  std::map<std::tuple<const Tree*, StaticType::Tag, const Type*>, Seen> seen_;
  std::vector<JobInfo> job_info_;  // by job number
  std::size_t job_ = 0;            // the job being checked
  bool keep_body_ = false;         // its calls are known from a live check
  EndlessCalls endless_;
  // The calls made on every path of each open sequence, innermost last.
  std::vector<std::vector<EndlessCalls::Term>> paths_;
  std::set<std::string, std::less<>> reached_;  // names of the templates called
  std::string_view source_;
  const Tree* tree_ = nullptr;
  StaticType dot_;
  std::string context_;
  int dead_ = 0;  // inside branches that never run: findings are warnings
  Vars vars_;
  std::map<std::vector<std::uintptr_t>, Vars> range_memo_;  // per template checked
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckTypes(const ht::TemplateSet& set, const ht::FuncMap& funcs, std::string_view entry,
                                const TypeModel& model, TypeObserver* observer) {
  Checker c(set, funcs, model, observer);
  c.Run(entry);
  c.WarnUncalled();
  return c.Take();
}

}  // namespace check
