#include "check/type_checker.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "check/builtin_rules.h"
#include "check/nearest_name.h"
#include "htmltemplate/language/builtins.h"

namespace check {
namespace {

using htmltemplate::Builtin;
using htmltemplate::NodePtr;
using htmltemplate::NodeType;
using htmltemplate::Tree;
using platform::Kind;
using platform::Type;
namespace ht = htmltemplate;

// The record type's name without its package and pointer marks, as template
// authors know it ("Patient" for "deconstruct.Patient").
std::string_view ShortName(std::string_view name) {
  while (!name.empty() && name[0] == '*') name.remove_prefix(1);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool IsInterface(const Type* t) { return t == nullptr || t == &platform::kInterfaceType; }

// Whether a value of type `have` passes for a parameter of type `param`, by
// the engine's own rule.
bool Converts(const Type* param, const Type* have) {
  static const char kAny = 0;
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
    Enqueue(t, model_.Root());
    // A worklist rather than recursion: long chains of calls cannot exhaust the stack.
    while (!jobs_.empty()) {
      Job j = jobs_.back();
      jobs_.pop_back();
      CheckTree(*j.tree, j.dot);
    }
  }

  std::vector<Finding> Take() {
    std::sort(findings_.begin(), findings_.end());
    findings_.erase(std::unique(findings_.begin(), findings_.end()), findings_.end());
    return std::move(findings_);
  }

 private:
  struct Var {
    std::string_view name;
    StaticType type;
  };
  struct Job {
    const Tree* tree;
    StaticType dot;
  };
  using Args = std::span<const NodePtr>;

  void Enqueue(const Tree* t, const StaticType& dot) {
    if (seen_.emplace(t, dot.tag, dot.type).second) jobs_.push_back({t, dot});
  }

  void CheckTree(const Tree& t, const StaticType& dot) {
    source_ = t.source ? std::string_view(*t.source) : std::string_view();
    assigned_.clear();
    CollectAssigned(*t.root);
    vars_.clear();
    vars_.push_back({"$", dot});
    Walk(dot, *t.root);
  }

  void Report(std::size_t offset, std::string message) {
    findings_.push_back(FindingAt(source_, offset, std::move(message)));
  }

  // ---- variables assigned with "=": their types may change, so they are
  // taken as known only at run time.
  void CollectAssigned(const ht::Node& n) {
    switch (n.type) {
      case NodeType::List:
        for (const auto& c : n.As<ht::ListNode>().nodes) CollectAssigned(*c);
        break;
      case NodeType::Action:
        CollectAssigned(*n.As<ht::ActionNode>().pipe);
        break;
      case NodeType::Pipeline: {
        const auto& p = n.As<ht::PipeNode>();
        if (p.is_assign)
          for (const auto& d : p.decl) assigned_.insert(d->ident[0]);
        for (const auto& c : p.cmds)
          for (const auto& a : c->args) CollectAssigned(*a);
        break;
      }
      case NodeType::Chain:
        CollectAssigned(*n.As<ht::ChainNode>().node);
        break;
      case NodeType::If: case NodeType::Range: case NodeType::With: {
        const auto& b = n.As<ht::BranchNode>();
        CollectAssigned(*b.pipe);
        CollectAssigned(*b.list);
        if (b.else_list) CollectAssigned(*b.else_list);
        break;
      }
      case NodeType::Template:
        if (n.As<ht::TemplateNode>().pipe) CollectAssigned(*n.As<ht::TemplateNode>().pipe);
        break;
      default:
        break;
    }
  }

  void Declare(std::string_view name, const StaticType& t) {
    vars_.push_back({name, assigned_.count(name) ? StaticType::Any() : t});
  }

  // ---- walking
  void Walk(const StaticType& dot, const ht::Node& node) {
    switch (node.type) {
      case NodeType::List:
        for (const auto& n : node.As<ht::ListNode>().nodes) Walk(dot, *n);
        break;
      case NodeType::Action:
        Pipeline(dot, *node.As<ht::ActionNode>().pipe);
        break;
      case NodeType::If:
      case NodeType::With: {
        const auto& b = node.As<ht::BranchNode>();
        std::size_t mark = vars_.size();
        StaticType v = Pipeline(dot, *b.pipe);
        // A with over no value never runs its body.
        if (node.type == NodeType::If || v.tag != StaticType::Tag::kNoValue)
          Walk(node.type == NodeType::With ? v : dot, *b.list);
        if (b.else_list) Walk(dot, *b.else_list);
        vars_.resize(mark);
        break;
      }
      case NodeType::Range:
        Range(dot, node.As<ht::RangeNode>());
        break;
      case NodeType::Template:
        CallTemplate(dot, node.As<ht::TemplateNode>());
        break;
      default:
        break;
    }
  }

  void Range(const StaticType& dot, const ht::RangeNode& r) {
    std::size_t mark = vars_.size();
    StaticType v = Pipeline(dot, *r.pipe);
    StaticType key, elem;
    bool runs = true;
    switch (v.kind()) {
      case Kind::List:
        key = StaticType::Of(&platform::kIntType);
        elem = StaticType::Of(v.type->elem);
        break;
      case Kind::Map:
        key = StaticType::Of(&platform::kStringType);
        elem = StaticType::Of(v.type->elem);
        break;
      case Kind::Invalid:
        runs = v.IsAny();
        break;
      default:
        Report(r.pipe->pos, "range can't iterate over a value of type " + std::string(v.type->name));
        runs = false;
        break;
    }
    const auto& decl = r.pipe->decl;
    if (!r.pipe->is_assign && !decl.empty()) {
      std::size_t at = vars_.size() - decl.size();
      if (decl.size() > 1) {
        vars_[at].type = assigned_.count(vars_[at].name) ? StaticType::Any() : key;
        ++at;
      }
      vars_[at].type = assigned_.count(vars_[at].name) ? StaticType::Any() : elem;
    }
    if (runs) {
      std::size_t inner = vars_.size();
      Walk(elem, *r.list);
      vars_.resize(inner);
    }
    if (r.else_list) Walk(dot, *r.else_list);
    vars_.resize(mark);
  }

  void CallTemplate(const StaticType& dot, const ht::TemplateNode& t) {
    const Tree* tree = set_.Find(t.name);
    if (tree == nullptr || tree->root == nullptr) Report(t.pos, "template \"" + t.name + "\" not defined");
    StaticType arg = t.pipe ? Pipeline(dot, *t.pipe) : StaticType::NoValue();
    if (tree != nullptr && tree->root != nullptr) Enqueue(tree, arg);
  }

  // ---- pipelines and commands
  StaticType Pipeline(const StaticType& dot, const ht::PipeNode& pipe) {
    StaticType value;
    for (std::size_t i = 0; i < pipe.cmds.size(); ++i) {
      value = Command(dot, *pipe.cmds[i], i > 0 ? &value : nullptr);
      if (observer_) observer_->OnCommand(*pipe.cmds[i], dot, value);  // for editors
    }
    if (!pipe.is_assign)
      for (const auto& var : pipe.decl) Declare(var->ident[0], value);
    return value;
  }

  bool NotAFunction(const ht::CommandNode& cmd, const StaticType* final) {
    if (cmd.args.size() > 1 || final != nullptr) {
      Report(cmd.args[0]->pos, "can't give argument to non-function " + ht::NodeString(*cmd.args[0]));
      return false;
    }
    return true;
  }

  StaticType Command(const StaticType& dot, const ht::CommandNode& cmd, const StaticType* final) {
    const ht::Node& first = *cmd.args[0];
    Args args(cmd.args);
    switch (first.type) {
      case NodeType::Field:
        return FieldChain(dot, dot, first.As<ht::FieldNode>().ident, FieldOffsets(first), args, final);
      case NodeType::Chain:
        return Chain(dot, first.As<ht::ChainNode>(), args, final);
      case NodeType::Identifier:
        return Function(dot, first.As<ht::IdentifierNode>(), args, final, cmd);
      case NodeType::Pipeline:
        if (!NotAFunction(cmd, final)) return {};
        return Pipeline(dot, first.As<ht::PipeNode>());
      case NodeType::Variable:
        return Variable(dot, first.As<ht::VariableNode>(), args, final);
      default:
        break;
    }
    if (!NotAFunction(cmd, final)) return {};
    switch (first.type) {
      case NodeType::Bool:
        return StaticType::Of(&platform::kBoolType);
      case NodeType::Dot:
        return dot;
      case NodeType::Nil:
        Report(first.pos, "nil is not a command");
        return {};
      case NodeType::Number:
        return Constant(first.As<ht::NumberNode>());
      case NodeType::String:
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
      Report(n.pos, n.text + " overflows int");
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
      case NodeType::Field: {
        const auto& ident = n.As<ht::FieldNode>().ident;
        names = ident;
        if (ident.size() > 1) first = n.pos >= ident[0].size() + 1 ? n.pos - ident[0].size() - 1 : n.pos;
        break;
      }
      case NodeType::Variable: {
        const auto& ident = n.As<ht::VariableNode>().ident;
        names = std::span<const std::string>(ident).subspan(1);
        // A variable with fields is placed at its first field.
        first = ident.size() > 1 ? n.pos : n.pos + ident[0].size();
        break;
      }
      case NodeType::Chain:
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

  StaticType FieldChain(const StaticType& dot, StaticType receiver, std::span<const std::string> ident,
                        const std::vector<std::size_t>& offsets, Args args, const StaticType* final) {
    std::size_t n = ident.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      StaticType next = Field(dot, ident[i], {}, nullptr, receiver, offsets[i]);
      if (observer_) observer_->OnField(offsets[i], ident[i], receiver, next);  // for editors
      receiver = next;
    }
    StaticType last = Field(dot, ident[n - 1], args, final, receiver, offsets[n - 1]);
    if (observer_) observer_->OnField(offsets[n - 1], ident[n - 1], receiver, last);  // for editors
    return last;
  }

  std::string Suggestion(const Type* t, std::string_view name) {
    std::vector<std::string_view> names = model_.MemberNames(t);
    std::string_view near = NearestName(name, names);
    return near.empty() ? std::string() : "; did you mean " + std::string(near) + "?";
  }

  StaticType Field(const StaticType& dot, const std::string& name, Args args, const StaticType* final,
                   const StaticType& receiver, std::size_t at) {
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
      case Kind::Record:
        if (m.field == nullptr) {
          Report(at, "no field or method " + name + " in " + std::string(ShortName(t->name)) + Suggestion(t, name));
          return {};
        }
        if (m.field->hidden) {
          Report(at, name + " is an unexported field of struct type " + std::string(t->name));
          return {};
        }
        if (has_args) {
          Report(at, name + " has arguments but cannot be invoked as function");
          return {};
        }
        return m.type;
      case Kind::Map:
        if (has_args) {
          Report(at, name + " is not a method but has arguments");
          return {};
        }
        return StaticType::Of(t->elem);
      default:
        Report(at, "can't evaluate field " + name + " in type " + std::string(t->name) + Suggestion(t, name));
        return {};
    }
  }

  StaticType Variable(const StaticType& dot, const ht::VariableNode& var, Args args, const StaticType* final) {
    StaticType type;
    for (std::size_t i = vars_.size(); i > 0; --i) {
      if (vars_[i - 1].name == var.ident[0]) {
        type = vars_[i - 1].type;
        break;
      }
    }
    if (observer_) observer_->OnVariable(var, type);  // for editors
    if (var.ident.size() == 1) {
      if (args.size() > 1 || final != nullptr) {
        Report(var.pos, "can't give argument to non-function " + ht::NodeString(var));
        return {};
      }
      return type;
    }
    return FieldChain(dot, type, std::span<const std::string>(var.ident).subspan(1), FieldOffsets(var), args, final);
  }

  StaticType Chain(const StaticType& dot, const ht::ChainNode& chain, Args args, const StaticType* final) {
    if (chain.node->type == NodeType::Nil) {
      Report(chain.pos, "indirection through explicit nil in " + ht::NodeString(chain));
      return {};
    }
    StaticType base = Arg(dot, nullptr, *chain.node, true);
    return FieldChain(dot, base, chain.field, FieldOffsets(chain), args, final);
  }

  // ---- calls
  StaticType Function(const StaticType& dot, const ht::IdentifierNode& id, Args args, const StaticType* final,
                      const ht::Node& ctx) {
    if (id.builtin != Builtin::None && id.func == nullptr) return CallBuiltin(dot, id, args, final, ctx);
    const platform::Func* f = id.func;
    if (f == nullptr) {
      auto it = funcs_.find(id.ident);
      if (it == funcs_.end()) {
        Report(ctx.pos, "\"" + id.ident + "\" is not a defined function");
        return {};
      }
      f = &it->second;
    }
    Call(dot, id.ident, f->params, f->variadic, args, final, ctx.pos);
    return StaticType::Of(f->result);
  }

  // The arguments' own faults, when the call itself already fails.
  void ArgsAlone(const StaticType& dot, Args args) {
    for (std::size_t i = 1; i < args.size(); ++i) Arg(dot, nullptr, *args[i], true);
  }

  void Call(const StaticType& dot, std::string_view name, std::span<const Type* const> params, bool variadic,
            Args args, const StaticType* final, std::size_t at, int results = 1) {
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    std::size_t fixed = params.size();
    std::string n(name);
    if (variadic && params.empty()) {
      Report(at, "can't call " + n + ": variadic without parameters");
      return ArgsAlone(dot, args);
    }
    if (variadic) {
      fixed = params.size() - 1;
      if (num_in < fixed) {
        Report(at, "wrong number of args for " + n + ": want at least " + std::to_string(fixed) + " got " +
                       std::to_string(given));
        return ArgsAlone(dot, args);
      }
    } else if (num_in != params.size()) {
      Report(at, "wrong number of args for " + n + ": want " + std::to_string(params.size()) + " got " +
                     std::to_string(num_in));
      return ArgsAlone(dot, args);
    }
    if (results > 1) {
      Report(at, "can't call method/function \"" + n + "\" with " + std::to_string(results) + " results");
      return ArgsAlone(dot, args);
    }
    for (std::size_t i = 0; i < given; ++i) Arg(dot, i < fixed ? params[i] : params.back(), *args[i + 1]);
    if (final) Validate(*final, num_in - 1 < fixed ? params[num_in - 1] : params.back(), at);
  }

  StaticType CallBuiltin(const StaticType& dot, const ht::IdentifierNode& id, Args args, const StaticType* final,
                         const ht::Node& ctx) {
    const Builtin b = id.builtin;
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    const ht::BuiltinArity arity = ht::ArityOf(b);
    const std::size_t want = arity.count;
    const bool at_least = arity.at_least;
    if (at_least ? num_in < want : num_in != want) {
      Report(ctx.pos, "wrong number of args for " + id.ident + ": want " + (at_least ? "at least " : "") +
                          std::to_string(want) + " got " + std::to_string(at_least ? given : num_in));
      ArgsAlone(dot, args);
      return {};
    }
    std::vector<StaticType> argv;
    argv.reserve(num_in);
    for (std::size_t i = 1; i < args.size(); ++i) {
      bool format = b == Builtin::Printf && i == 1;
      argv.push_back(format ? Arg(dot, &platform::kStringType, *args[i]) : Arg(dot, nullptr, *args[i], true));
    }
    if (final) {
      argv.push_back(b == Builtin::Printf && given == 0 ? Validate(*final, &platform::kStringType, ctx.pos)
                                                         : *final);
    }
    if (b == Builtin::And || b == Builtin::Or) {
      // The result is one of the arguments.
      bool same = std::all_of(argv.begin(), argv.end(), [&](const StaticType& t) { return t == argv[0]; });
      return same ? argv[0] : StaticType::Any();
    }
    BuiltinOutcome o = CheckBuiltin(b, argv);
    if (!o.fault.empty()) {
      Report(ctx.pos, "error calling " + id.ident + ": " + o.fault);
      return {};
    }
    return o.result;
  }

  // An argument for a parameter of type t (nullptr: any value); a raw one
  // (of a builtin) is not converted.
  StaticType Arg(const StaticType& dot, const Type* t, const ht::Node& n, bool raw = false) {
    StaticType v;
    switch (n.type) {
      case NodeType::Dot:
        v = dot;
        break;
      case NodeType::Nil:
        if (ht::CanBeNil(t)) return IsInterface(t) ? StaticType::Nil() : StaticType::Of(t);
        Report(n.pos, "cannot assign nil to " + std::string(t->name));
        return {};
      case NodeType::Field:
        v = FieldChain(dot, dot, n.As<ht::FieldNode>().ident, FieldOffsets(n), {}, nullptr);
        break;
      case NodeType::Variable:
        v = Variable(dot, n.As<ht::VariableNode>(), {}, nullptr);
        break;
      case NodeType::Pipeline:
        v = Pipeline(dot, n.As<ht::PipeNode>());
        break;
      case NodeType::Identifier:
        v = Function(dot, n.As<ht::IdentifierNode>(), {}, nullptr, n);
        break;
      case NodeType::Chain:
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
        case NodeType::Bool:
          return StaticType::Of(&platform::kBoolType);
        case NodeType::Number:
          return Constant(n.As<ht::NumberNode>());
        case NodeType::String:
          return StaticType::Of(&platform::kStringType);
        default:
          Report(n.pos, "can't handle assignment of " + text + " to empty interface argument");
          return {};
      }
    }
    std::string fault;
    switch (t->kind) {
      case Kind::Bool:
        if (n.type != NodeType::Bool) fault = "expected bool; found " + text;
        break;
      case Kind::Float:
        if (n.type != NodeType::Number || !n.As<ht::NumberNode>().is_float) fault = "expected float; found " + text;
        break;
      case Kind::Int:
        if (n.type != NodeType::Number || !n.As<ht::NumberNode>().is_int) fault = "expected integer; found " + text;
        break;
      case Kind::String:
        if (n.type != NodeType::String) fault = "expected string; found " + text;
        break;
      default:
        fault = "can't handle " + text + " for arg of type " + std::string(t->name);
        break;
    }
    if (!fault.empty()) {
      Report(n.pos, fault);
      return {};
    }
    return StaticType::Of(t);
  }

  // A value passed for a parameter of type t.
  StaticType Validate(const StaticType& v, const Type* t, std::size_t at) {
    if (IsInterface(t)) return v.tag == StaticType::Tag::kNoValue ? StaticType::Nil() : v;
    switch (v.tag) {
      case StaticType::Tag::kAny:
      case StaticType::Tag::kNil:
        return StaticType::Of(t);
      case StaticType::Tag::kNoValue:
        if (!ht::CanBeNil(t)) {
          Report(at, "invalid value; expected " + std::string(t->name));
          return {};
        }
        return StaticType::Of(t);
      case StaticType::Tag::kTyped:
        if (!Converts(t, v.type)) {
          Report(at, "wrong type for value; expected " + std::string(ht::TypeName(t)) + "; got " +
                         std::string(v.type->name));
          return {};
        }
        return StaticType::Of(t);
    }
    return {};
  }

  const ht::TemplateSet& set_;
  const ht::FuncMap& funcs_;
  const TypeModel& model_;
  TypeObserver* observer_;  // may be null
  std::vector<Job> jobs_;
  std::set<std::tuple<const Tree*, StaticType::Tag, const Type*>> seen_;
  std::string_view source_;
  std::set<std::string, std::less<>> assigned_;
  std::vector<Var> vars_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckTypes(const ht::TemplateSet& set, const ht::FuncMap& funcs, std::string_view entry,
                                const TypeModel& model, TypeObserver* observer) {
  Checker c(set, funcs, model, observer);
  c.Run(entry);
  return c.Take();
}

}  // namespace check
