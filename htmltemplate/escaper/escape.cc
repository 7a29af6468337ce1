#include "htmltemplate/escaper/escape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "htmltemplate/escaper/context.h"
#include "htmltemplate/escaper/escaper.h"
#include "htmltemplate/escaper/transition.h"
#include "platform/ascii.h"
#include "util/large_stack.h"
#include "util/unexpected.h"

namespace htmltemplate {
namespace {

// One entry of the escaper list an action gets: an escaper function, or the
// user's own predefined escaper ("html", "urlquery") kept in its place.
struct EscaperRef {
  enum Kind : uint8_t { kFunc, kHtml, kUrlquery } kind = kFunc;
  EscaperId id = EscaperId::kHTMLEscaper;
};

// The escapers an action gets, in order: at most two for its state and one
// for the attribute value's delimiter. Kept inline: one per action.
class EscaperList {
 public:
  void Add(EscaperRef r) {
    if (size_ == refs_.size()) util::ThrowUnexpected("more escapers than an action can get");
    refs_[size_++] = r;
  }
  bool empty() const { return size_ == 0; }
  EscaperRef* begin() { return refs_.data(); }
  EscaperRef* end() { return refs_.data() + size_; }
  const EscaperRef* begin() const { return refs_.data(); }
  const EscaperRef* end() const { return refs_.data() + size_; }

 private:
  std::array<EscaperRef, 3> refs_{};
  uint8_t size_ = 0;
};

// The predefined escaper that does the same job as id, if any.
EscaperRef::Kind EquivalentPredefined(EscaperId id) {
  switch (id) {
    case EscaperId::kAttrEscaper:
    case EscaperId::kHTMLEscaper:
    case EscaperId::kRCDATAEscaper:
      return EscaperRef::kHtml;
    case EscaperId::kURLEscaper:
    case EscaperId::kURLNormalizer:
      return EscaperRef::kUrlquery;
    default:
      return EscaperRef::kFunc;
  }
}

// The predefined escaper a command starts with, or kFunc.
EscaperRef::Kind PredefinedOf(const CommandNode& cmd) {
  if (cmd.args.empty() || cmd.args[0]->type != NodeType::kIdentifier) return EscaperRef::kFunc;
  std::string_view ident = cmd.args[0]->As<IdentifierNode>().ident;
  if (ident == "html") return EscaperRef::kHtml;
  if (ident == "urlquery") return EscaperRef::kUrlquery;
  return EscaperRef::kFunc;
}

// A name identifying what a pipeline command does, with the escapers that
// are equivalent to a predefined escaper named by it.
std::string_view NormalizedName(const EscaperRef& r) {
  EscaperRef::Kind k = r.kind == EscaperRef::kFunc ? EquivalentPredefined(r.id) : r.kind;
  if (k == EscaperRef::kHtml) return "html";
  if (k == EscaperRef::kUrlquery) return "urlquery";
  return EscaperName(r.id);
}

// The same name for a command the pipeline already has, if it starts with
// an identifier.
std::optional<std::string_view> NormalizedName(const CommandNode& cmd) {
  if (cmd.args.empty() || cmd.args[0]->type != NodeType::kIdentifier) return std::nullopt;
  EscaperRef::Kind k = PredefinedOf(cmd);
  if (k == EscaperRef::kHtml) return "html";
  if (k == EscaperRef::kUrlquery) return "urlquery";
  return std::string_view(cmd.args[0]->As<IdentifierNode>().ident);
}

std::unique_ptr<CommandNode> NewIdentCommand(const EscaperRef& r, const Node& at) {
  // An escaper function's command stands at the start of the template
  // (errors calling it give the position 1:0).
  bool func = r.kind == EscaperRef::kFunc;
  auto cmd = std::make_unique<CommandNode>(func ? 0 : at.pos, func ? 1 : at.line);
  std::unique_ptr<IdentifierNode> id;
  switch (r.kind) {
    case EscaperRef::kHtml:
      id = std::make_unique<IdentifierNode>(at.pos, at.line, "html");
      id->builtin = Builtin::kHtml;
      break;
    case EscaperRef::kUrlquery:
      id = std::make_unique<IdentifierNode>(at.pos, at.line, "urlquery");
      id->builtin = Builtin::kUrlquery;
      break;
    case EscaperRef::kFunc:
      id = std::make_unique<IdentifierNode>(0, 1, EscaperName(r.id));
      id->func = EscaperFunc(r.id);
      // The JS value escaper can fail, so it is called as a function.
      if (r.id != EscaperId::kJSValEscaper) id->append_text = EscaperAppender(r.id);
      break;
  }
  cmd->args.push_back(std::move(id));
  return cmd;
}

// Rewrites the pipeline so that it ends with the escapers s. A predefined
// escaper at its end that does the job of one of them takes that one's
// place; "{{html a b}}" is first split into "{{_eval_args_ a b | html}}".
void EnsurePipelineContains(PipeNode& p, EscaperList s) {
  if (s.empty()) return;
  size_t keep = p.cmds.size();
  if (keep > 0) {
    CommandNode& last = *p.cmds.back();
    EscaperRef::Kind esc = PredefinedOf(last);
    if (esc != EscaperRef::kFunc) {
      if (p.cmds.size() == 1 && last.args.size() > 1) {
        // The escaper's arguments are printed first, then escaped.
        Node& first = *last.args[0];
        auto eval = std::make_unique<IdentifierNode>(first.pos, first.line, EscaperName(EscaperId::kEvalArgs));
        eval->func = EscaperFunc(EscaperId::kEvalArgs);
        eval->append_text = EscaperAppender(EscaperId::kEvalArgs);
        last.args[0] = std::move(eval);
        EscaperRef ref{esc, EscaperId::kHTMLEscaper};
        p.cmds.push_back(NewIdentCommand(ref, p));
        ++keep;
      }
      bool dup = false;
      for (EscaperRef& r : s) {
        if (r.kind == EscaperRef::kFunc && EquivalentPredefined(r.id) == esc) {
          r.kind = esc;
          dup = true;
        }
      }
      // The predefined escaper comes back at its place among s.
      if (dup) --keep;
    }
  }
  // An escaper the kept commands already name is not added again.
  auto present = [&p, keep](std::string_view name) {
    for (size_t i = 0; i < keep; ++i) {
      if (NormalizedName(*p.cmds[i]) == name) return true;
    }
    return false;
  };
  EscaperList add;
  for (const EscaperRef& r : s) {
    if (!present(NormalizedName(r))) add.Add(r);
  }
  p.cmds.resize(keep);
  p.cmds.reserve(keep + static_cast<size_t>(add.end() - add.begin()));
  for (const EscaperRef& r : add) p.cmds.push_back(NewIdentCommand(r, p));
}

std::string GoQuote(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  q += '"';
  return q;
}

// The edits the escape pass makes to the trees, in the order they were
// recorded; for a node edited more than once the last counts. Shared by an
// escaper and the scratch escapers it starts, which are strictly nested: one
// whose findings are dropped cuts the lists back to where it began.
struct Edits {
  std::vector<std::pair<ActionNode*, EscaperList>> actions;
  std::vector<std::pair<TemplateNode*, std::string>> templates;
  std::vector<std::pair<TextNode*, NodeText>> texts;

  struct Mark {
    size_t actions, templates, texts;
  };
  Mark Now() const { return {actions.size(), templates.size(), texts.size()}; }
  void CutBackTo(const Mark& m) {
    actions.resize(m.actions);
    templates.resize(m.templates);
    texts.resize(m.texts);
  }

  // Applies the last edit of each node.
  void Apply() {
    // Later edits of a template call or text replace earlier ones.
    for (auto& [node, name] : templates) node->name = std::move(name);
    for (auto& [node, text] : texts) node->text = std::move(text);
    // A pipeline is rewritten once, for its last edit: order by node, the
    // order of the edits kept within each.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    for (size_t i = 0; i < actions.size(); ++i) {
      if (i + 1 < actions.size() && actions[i + 1].first == actions[i].first) continue;
      EnsurePipelineContains(*actions[i].first->pipe, actions[i].second);
    }
    actions.clear();
    templates.clear();
    texts.clear();
  }
};

class Escaper {
 public:
  explicit Escaper(TemplateSet& set) : set_(set) {}
  // edits_ may point into the escaper itself.
  Escaper(const Escaper&) = delete;
  Escaper& operator=(const Escaper&) = delete;

  // Escapes the template `name` from HTML text and gives its end context.
  Context EscapeTop(std::string_view name) {
    top_name_ = std::string(name);
    Tree* t = set_.Find(name);
    const Node* at = t ? static_cast<const Node*>(t->root.get()) : nullptr;
    return EscapeTree(Context(), at, name).first;
  }

  // Applies every recorded edit to the trees and adds the copies to the set.
  void Commit() {
    for (auto& [name, tree] : derived_) set_.Add(std::move(tree));
    derived_.clear();
    edits_->Apply();
  }

 private:
  // The break and continue contexts of the innermost range being escaped.
  struct RangeContext {
    RangeContext* outer = nullptr;
    std::vector<Context> breaks;
    std::vector<Context> continues;
  };

  using Filter = std::function<bool(Escaper&, const Context&)>;

  const std::string& TopName() const {
    const Escaper* e = this;
    while (e->parent_ != nullptr) e = e->parent_;
    return e->top_name_;
  }

  TemplatePosition LocationOf(const Node* n) const {
    if (n == nullptr || tree_ == nullptr) return {};
    return tree_->PositionOf(*n);
  }

  Context ErrorAt(const Node* n, std::string description) const {
    return Context::Error(std::move(description), LocationOf(n));
  }

  // The output context known for the template `name` here or in a parent.
  const Context* FindOutput(std::string_view name) const {
    for (const Escaper* e = this; e != nullptr; e = e->parent_) {
      auto it = e->output_.find(name);
      if (it != e->output_.end()) return &it->second;
    }
    return nullptr;
  }

  Tree* Lookup(std::string_view name) {
    if (Tree* t = set_.Find(name)) return t;
    auto it = derived_.find(name);
    return it == derived_.end() ? nullptr : it->second.get();
  }

  Context Escape(Context c, Node* n) {
    switch (n->type) {
      case NodeType::kAction:
        return EscapeAction(c, &n->As<ActionNode>());
      case NodeType::kText:
        return EscapeText(c, &n->As<TextNode>());
      case NodeType::kList:
        return EscapeList(c, &n->As<ListNode>());
      case NodeType::kIf:
        return EscapeBranch(c, &n->As<IfNode>(), "if");
      case NodeType::kRange:
        return EscapeBranch(c, &n->As<RangeNode>(), "range");
      case NodeType::kWith:
        return EscapeBranch(c, &n->As<WithNode>(), "with");
      case NodeType::kTemplate:
        return EscapeTemplateCall(c, &n->As<TemplateNode>());
      case NodeType::kBreak:
      case NodeType::kContinue: {
        if (range_ == nullptr) util::ThrowUnexpected("{{break}} or {{continue}} outside {{range}}");
        // One that cannot be reached adds nothing. Every {{break}} counts;
        // of the {{continue}}s only the last reached in each pass does.
        c.node = n;
        if (c.state != State::kDead) {
          if (n->type == NodeType::kBreak) {
            range_->breaks.push_back(c);
          } else {
            range_->continues.assign(1, c);
          }
        }
        Context dead;
        dead.state = State::kDead;
        return dead;
      }
      case NodeType::kComment:
        return c;
      default:
        util::ThrowUnexpected("unexpected node in template body: " + NodeString(*n));
    }
  }

  Context EscapeList(Context c, ListNode* n) {
    if (n == nullptr) return c;
    for (auto& m : n->nodes) {
      c = Escape(c, m.get());
      // Nothing after {{break}} or {{continue}} runs.
      if (c.state == State::kDead) break;
    }
    return c;
  }

  // Escapes n in a scratch escaper; its edits and findings are kept only
  // when `filter` accepts the end context.
  std::pair<Context, bool> EscapeListConditionally(Context c, ListNode* n, const Filter& filter) {
    Escaper e1(set_);
    e1.range_ = range_;
    e1.error_retries_ = error_retries_;
    e1.tree_ = tree_;
    // The scratch escaper sees this one's output contexts without a copy,
    // and records its edits after this one's.
    e1.parent_ = this;
    e1.edits_ = edits_;
    const Edits::Mark start = edits_->Now();
    c = e1.EscapeList(c, n);
    bool ok = filter && filter(e1, c);
    if (!ok) edits_->CutBackTo(start);
    if (ok) {
      auto drop = [](auto&) {};
      MergeMap(output_, e1.output_, drop);
      // Edits recorded for nodes of a replaced copy must stay valid.
      MergeMap(derived_, e1.derived_, [this](std::unique_ptr<Tree>& old) { retired_.push_back(std::move(old)); });
      if (called_.size() < e1.called_.size()) std::swap(called_, e1.called_);
      called_.merge(e1.called_);
    }
    return {c, ok};
  }

  // Moves the entries of `from` into `into`, those of `from` winning; calls
  // replaced(v) for each value of `into` that gives way. Works on the smaller
  // of the two, so that results passed up through nested calls cost
  // O(n log n) in all rather than O(n^2).
  template <class Map, class Replaced>
  static void MergeMap(Map& into, Map& from, Replaced replaced) {
    if (into.size() >= from.size()) {
      for (auto& [k, v] : from) {
        auto [it, inserted] = into.try_emplace(k, std::move(v));
        if (!inserted) {
          replaced(it->second);
          it->second = std::move(v);
        }
      }
    } else {
      std::swap(into, from);
      into.merge(from);
      // What is left in `from` was already in `into`: it gives way.
      for (auto& kv : from) replaced(kv.second);
    }
    from.clear();
  }

  Context EscapeAction(Context c, ActionNode* n) {
    PipeNode& pipe = *n->pipe;
    // A variable declaration or assignment writes nothing.
    if (!pipe.decl.empty()) return c;
    c = Nudge(c);
    for (size_t pos = 0; pos < pipe.cmds.size(); ++pos) {
      EscaperRef::Kind k = PredefinedOf(*pipe.cmds[pos]);
      if (k == EscaperRef::kFunc) continue;
      // A predefined escaper must end the pipeline, and "html" does not
      // make a value safe for an unquoted attribute.
      if (pos + 1 < pipe.cmds.size() ||
          (k == EscaperRef::kHtml && c.state == State::kAttr && c.delim == Delim::kSpaceOrTagEnd)) {
        return ErrorAt(n, std::string("predefined escaper ") + (k == EscaperRef::kHtml ? "\"html\"" : "\"urlquery\"") +
                              " disallowed in template");
      }
    }
    EscaperList s;
    auto add = [&s](EscaperId id) { s.Add({EscaperRef::kFunc, id}); };
    switch (c.state) {
      case State::kError:
        return c;
      case State::kURL:
      case State::kCSSDqStr:
      case State::kCSSSqStr:
      case State::kCSSDqURL:
      case State::kCSSSqURL:
      case State::kCSSURL: {
        bool css_str = c.state == State::kCSSDqStr || c.state == State::kCSSSqStr;
        switch (c.url_part) {
          case UrlPart::kNone:
            add(EscaperId::kURLFilter);
            add(css_str ? EscaperId::kCSSEscaper : EscaperId::kURLNormalizer);
            break;
          case UrlPart::kPreQuery:
            add(css_str ? EscaperId::kCSSEscaper : EscaperId::kURLNormalizer);
            break;
          case UrlPart::kQueryOrFrag:
            add(EscaperId::kURLEscaper);
            break;
          case UrlPart::kUnknown:
            return ErrorAt(n, NodeString(*n) + " appears in an ambiguous context within a URL");
        }
        break;
      }
      case State::kJS:
        add(EscaperId::kJSValEscaper);
        // A '/' after a value divides it.
        c.js_ctx = JsCtx::kDivOp;
        break;
      case State::kJSDqStr:
      case State::kJSSqStr:
        add(EscaperId::kJSStrEscaper);
        break;
      case State::kJSBqStr:
        return ErrorAt(n, NodeString(*n) + " appears in a JS template literal");
      case State::kJSRegexp:
        add(EscaperId::kJSRegexpEscaper);
        break;
      case State::kCSS:
        add(EscaperId::kCSSValueFilter);
        break;
      case State::kText:
        add(EscaperId::kHTMLEscaper);
        break;
      case State::kRCDATA:
        add(EscaperId::kRCDATAEscaper);
        break;
      case State::kAttr:
        // Only the attribute delimiter below.
        break;
      case State::kAttrName:
      case State::kTag:
        c.state = State::kAttrName;
        add(EscaperId::kHTMLNameFilter);
        break;
      case State::kSrcset:
        add(EscaperId::kSrcsetEscaper);
        break;
      case State::kHTMLCmt:
      case State::kJSBlockCmt:
      case State::kJSLineCmt:
      case State::kCSSBlockCmt:
      case State::kCSSLineCmt:
        add(EscaperId::kCommentEscaper);
        break;
      case State::kAfterName:
      case State::kBeforeValue:
      case State::kDead:
        util::ThrowUnexpected("unexpected context for an action: " + c.ToString());
    }
    switch (c.delim) {
      case Delim::kNone:
        break;
      case Delim::kSpaceOrTagEnd:
        add(EscaperId::kNospaceEscaper);
        break;
      case Delim::kDoubleQuote:
      case Delim::kSingleQuote:
        add(EscaperId::kAttrEscaper);
        break;
    }
    edits_->actions.emplace_back(n, s);
    return c;
  }

  // The context after both of two ways through a branch, or an error when
  // they cannot be reconciled.
  Context Join(const Context& a, const Context& b, const Node* node, std::string_view node_name) {
    if (a.state == State::kError) return a;
    if (b.state == State::kError) return b;
    if (a.state == State::kDead) return b;
    if (b.state == State::kDead) return a;
    if (a.Eq(b)) return a;

    Context c = a;
    c.url_part = b.url_part;
    if (c.Eq(b)) {
      // Only the URL part differs: no action may follow in this URL.
      c.url_part = UrlPart::kUnknown;
      return c;
    }
    c = a;
    c.js_ctx = b.js_ctx;
    if (c.Eq(b)) {
      // Only the JS context differs: a '/' that follows is an error.
      c.js_ctx = JsCtx::kUnknown;
      return c;
    }
    // "<p title={{if .C}}{{.}}{{end}}" ends in an unquoted value either way.
    Context na = Nudge(a), nb = Nudge(b);
    if (!(na.Eq(a) && nb.Eq(b))) {
      Context e = Join(na, nb, node, node_name);
      if (e.state != State::kError) return e;
    }
    return ErrorAt(node, "{{" + std::string(node_name) + "}} branches end in different contexts: " + a.ToString() +
                             ", " + b.ToString());
  }

  static Context Reword(const Context& c, const std::string& prefix, TemplatePosition where) {
    return Context::Error(prefix + c.err->description, where.name.empty() ? c.err->where : std::move(where));
  }

  // Joins the contexts of the range's {{break}}s and {{continue}}s into c0.
  Context JoinRange(Context c0, const RangeContext& rc) {
    // A {{break}} or {{continue}} reached in an error: the error itself is
    // given the prefix and, unless a node places it, names the template
    // escaping started from and the line of the {{break}} or {{continue}}.
    // It is changed in place, for every context that holds it: escaping from
    // the same error again (each template's second attempt) adds the prefix
    // again.
    auto failed_at = [this](const Context& c, const std::string& prefix) {
      const auto* n = static_cast<const Node*>(c.node);
      c.err->description = prefix + c.err->description;
      if (n != nullptr && (c.err->where.name.empty() || c.err->line_only)) {
        c.err->where = {TopName(), n->line, -1};
        c.err->line_only = true;
      }
      Context out = c;
      out.node = nullptr;
      return out;
    };
    for (const Context& c : rc.breaks) {
      if (c.state == State::kError) return failed_at(c, "at range loop break: ");
      c0 = Join(c0, c, static_cast<const Node*>(c.node), "range");
      if (c0.state == State::kError) {
        return Reword(c0, "at range loop break: ", LocationOf(static_cast<const Node*>(c.node)));
      }
    }
    for (const Context& c : rc.continues) {
      if (c.state == State::kError) return failed_at(c, "at range loop continue: ");
      c0 = Join(c0, c, static_cast<const Node*>(c.node), "range");
      if (c0.state == State::kError) {
        return Reword(c0, "at range loop continue: ", LocationOf(static_cast<const Node*>(c.node)));
      }
    }
    return c0;
  }

  Context EscapeBranch(Context c, BranchNode* n, std::string_view node_name) {
    bool is_range = node_name == "range";
    RangeContext body_range;
    if (is_range) {
      body_range.outer = range_;
      range_ = &body_range;
    }
    Context c0 = EscapeList(c, n->list.get());
    if (is_range) {
      if (c0.state != State::kError) c0 = JoinRange(c0, body_range);
      range_ = body_range.outer;
      if (c0.state == State::kError) return c0;

      // The body can run again: running it from where it ends must end in
      // the same context. A body that ends where it starts would only be
      // escaped again from the same context, to the same end: skipping that
      // keeps nested ranges linear rather than doubling per level.
      if (c0.Eq(c)) {
        Context c1 = EscapeList(c, n->else_list.get());
        return Join(c0, c1, At(n), node_name);
      }
      RangeContext again;
      again.outer = range_;
      range_ = &again;
      Context c1 = EscapeListConditionally(c0, n->list.get(), nullptr).first;
      c0 = Join(c0, c1, At(n), node_name);
      if (c0.state == State::kError) {
        range_ = again.outer;
        // An error without a place of its own names the template escaping
        // started from and the range's line.
        return Reword(c0, "on range loop re-entry: ",
                      c0.err->where.name.empty() ? TemplatePosition{TopName(), n->line, -1} : TemplatePosition{});
      }
      c0 = JoinRange(c0, again);
      range_ = again.outer;
      if (c0.state == State::kError) return c0;
    }
    Context c1 = EscapeList(c, n->else_list.get());
    return Join(c0, c1, At(n), node_name);
  }

  // Where errors about a branch point: at its pipeline.
  static const Node* At(const BranchNode* n) { return n->pipe ? static_cast<const Node*>(n->pipe.get()) : n; }

  Context EscapeTemplateCall(Context c, TemplateNode* n) {
    auto [out, dname] = EscapeTree(c, n, n->name);
    if (dname != n->name) edits_->templates.emplace_back(n, std::move(dname));
    return out;
  }

  // Escapes the template `name` for the start context c (as a copy when c
  // is not HTML text) and gives its end context and the name to call.
  std::pair<Context, std::string> EscapeTree(const Context& c, const Node* at, std::string_view name) {
    // Each nested call escapes its template body on the C++ stack: fail
    // rather than overflow it.
    if (util::StackNearlyExhausted()) {
      return {ErrorAt(at, "template calls nested too deeply"), std::string(name)};
    }
    std::string dname = c.Mangle(name);
    called_.insert(dname);
    if (const Context* out = FindOutput(dname)) return {*out, dname};
    Tree* t = Lookup(name);
    if (t == nullptr || t->root == nullptr) {
      return {ErrorAt(at, "no such template " + GoQuote(name)), dname};
    }
    if (dname != name) {
      Tree* dt = Lookup(dname);
      if (dt == nullptr) {
        auto copy = std::make_unique<Tree>(*t);
        copy->name = dname;
        dt = copy.get();
        derived_[dname] = std::move(copy);
      }
      t = dt;
    }
    return {ComputeOutCtx(c, t), dname};
  }

  // Whether escaping the template called `name` (or a context's copy of it)
  // can reach a {{break}} or {{continue}}: in its body or in a template it
  // calls, however deep.
  // Counts one second attempt from an error against the escape's budget.
  bool TakeErrorRetry() const {
    const Escaper* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    if (top->error_retries_made_ >= kErrorRetryBudget) return false;
    ++top->error_retries_made_;
    return true;
  }

  bool ReachesLoopControl(std::string_view name) const {
    const Escaper* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    if (!top->loop_control_) top->loop_control_ = TemplatesReachingLoopControl(set_);
    return top->loop_control_->count(name.substr(0, name.find('$'))) != 0;
  }

  // The names of the templates of `set` that reach a {{break}} or
  // {{continue}}, found without recursion (call chains may be deep).
  static std::set<std::string, std::less<>> TemplatesReachingLoopControl(const TemplateSet& set) {
    std::set<std::string, std::less<>> reach;
    std::map<std::string, std::vector<std::string>, std::less<>> callers;  // callee -> callers
    std::vector<std::string> work;
    for (const auto& [name, tree] : set.trees()) {
      if (!tree || !tree->root) continue;
      // A context's copy counts as the template it was made from.
      const std::string base = name.substr(0, name.find('$'));
      bool direct = false;
      std::vector<const Node*> nodes{tree->root.get()};
      while (!nodes.empty()) {
        const Node* n = nodes.back();
        nodes.pop_back();
        switch (n->type) {
          case NodeType::kList:
            for (const auto& m : n->As<ListNode>().nodes) nodes.push_back(m.get());
            break;
          case NodeType::kIf:
          case NodeType::kRange:
          case NodeType::kWith: {
            const auto& b = static_cast<const BranchNode&>(*n);
            if (b.list) nodes.push_back(b.list.get());
            if (b.else_list) nodes.push_back(b.else_list.get());
            break;
          }
          case NodeType::kTemplate: {
            const std::string& callee = n->As<TemplateNode>().name;
            callers[callee.substr(0, callee.find('$'))].push_back(base);
            break;
          }
          case NodeType::kBreak:
          case NodeType::kContinue:
            direct = true;
            break;
          default:
            break;
        }
      }
      if (direct && reach.insert(base).second) work.push_back(base);
    }
    while (!work.empty()) {
      std::string name = std::move(work.back());
      work.pop_back();
      auto it = callers.find(name);
      if (it == callers.end()) continue;
      for (const std::string& caller : it->second) {
        if (reach.insert(caller).second) work.push_back(caller);
      }
    }
    return reach;
  }

  Context ComputeOutCtx(const Context& c, Tree* t) {
    auto [c1, ok] = EscapeTemplateBody(c, t);
    if (!ok && c1.state != State::kError) {
      // A recursive template: try the end context found as the assumption.
      auto [c2, ok2] = EscapeTemplateBody(c1, t);
      if (ok2) {
        c1 = c2;
        ok = true;
      }
    } else if (!ok) {
      // The second attempt starts from the error and cannot succeed. It
      // leaves the error as the template's end context, so a later call
      // from the same context gives this same error; and a {{break}} or
      // {{continue}} it reaches rewords the error again. The attempt itself
      // is made only where one can be reached; each nested call doubles the
      // work, so deep chains and many calls stop repeating it.
      if (error_retries_ < kMaxErrorRetries && ReachesLoopControl(t->name) && TakeErrorRetry()) {
        ++error_retries_;
        EscapeTemplateBody(c1, t);
        --error_retries_;
      } else {
        output_[t->name] = c1;
      }
    }
    if (!ok && c1.state != State::kError) {
      const Tree* saved = tree_;
      tree_ = t;
      Context err = ErrorAt(t->root.get(), "cannot compute output context for template " + t->name);
      tree_ = saved;
      return err;
    }
    return c1;
  }

  // Escapes the body of t from c, assuming that calls of t from inside it
  // end in c; keeps the result only when that assumption held.
  std::pair<Context, bool> EscapeTemplateBody(const Context& c, Tree* t) {
    output_[t->name] = c;
    const std::string name = t->name;
    Filter filter = [&c, &name](Escaper& e1, const Context& c1) {
      if (c1.state == State::kError) return false;
      if (e1.called_.count(name) == 0) return true;
      return c.Eq(c1);
    };
    const Tree* saved = tree_;
    tree_ = t;
    auto result = EscapeListConditionally(c, t->root.get(), filter);
    tree_ = saved;
    return result;
  }

  Context EscapeText(Context c, TextNode* n) {
    std::string_view s = n->text;
    size_t written = 0;
    size_t i = 0;
    NodeText b;  // the new text, made where the tree's nodes are
    while (i != s.size()) {
      Step step = ContextAfterText(c, s.substr(i));
      const Context& c1 = step.ctx;
      size_t i1 = i + step.consumed;
      if (c.state == State::kText || c.state == State::kRCDATA) {
        // A '<' that opens no tag is written as a reference; the one that
        // opens the tag or comment this step ends at stays.
        size_t end = i1;
        if (c1.state != c.state) {
          for (size_t j = end; j > i; --j) {
            if (s[j - 1] == '<') {
              end = j - 1;
              break;
            }
          }
        }
        std::string_view before = s.substr(0, end);
        for (size_t j = before.find('<', i); j != std::string_view::npos; j = before.find('<', j + 1)) {
          if (!StartsDoctype(s.substr(j))) {
            b.append(s.substr(written, j - written));
            b.append("&lt;");
            written = j + 1;
          }
        }
      } else if (IsComment(c.state) && c.delim == Delim::kNone) {
        // Comment text is dropped. A JS block comment still separates
        // tokens, and ends a line if it held a line terminator.
        if (c.state == State::kJSBlockCmt) {
          b.push_back(HasLineTerminator(s.substr(written, i1 - written)) ? '\n' : ' ');
        } else if (c.state == State::kCSSBlockCmt) {
          b.push_back(' ');
        }
        written = i1;
      }
      if (c.state != c1.state && IsComment(c1.state) && c1.delim == Delim::kNone) {
        // Keep what precedes the comment's opening.
        size_t cs = i1 - (c1.state == State::kHTMLCmt ? 4 : 2);
        b.append(s.substr(written, cs - written));
        written = i1;
      }
      if (i == i1 && c.state == c1.state) {
        util::ThrowUnexpected("escaping makes no progress from " + c.ToString() + " to " + c1.ToString());
      }
      c = std::move(step.ctx);
      i = i1;
    }
    if (written != 0 && c.state != State::kError) {
      if (!IsComment(c.state) || c.delim != Delim::kNone) b.append(s.substr(written));
      edits_->texts.emplace_back(n, std::move(b));
    }
    return c;
  }

  static bool StartsDoctype(std::string_view s) {
    static constexpr std::string_view kDoctype = "<!DOCTYPE";
    if (s.size() < kDoctype.size()) return false;
    for (size_t i = 0; i < kDoctype.size(); ++i) {
      if (platform::AsciiUpper(s[i]) != kDoctype[i]) return false;
    }
    return true;
  }

  static bool HasLineTerminator(std::string_view s) {
    return s.find_first_of("\n\r") != std::string_view::npos || s.find("\xE2\x80\xA8") != std::string_view::npos ||
           s.find("\xE2\x80\xA9") != std::string_view::npos;
  }

  TemplateSet& set_;
  // Output contexts of the templates escaped (or assumed) so far, by name;
  // those of the parent escapers count too.
  std::map<std::string, Context, std::less<>> output_;
  const Escaper* parent_ = nullptr;
  std::string top_name_;  // the template escaping started from
  // Context-specific copies made so far, by name; added to the set on commit.
  std::map<std::string, std::unique_ptr<Tree>, std::less<>> derived_;
  // Copies replaced by a later one of the same name, kept alive until the
  // edits are committed.
  std::vector<std::unique_ptr<Tree>> retired_;
  // Names of the templates called.
  std::set<std::string, std::less<>> called_;
  // The edits recorded: the top escaper's own, shared with its scratch
  // escapers.
  Edits own_edits_;
  Edits* edits_ = &own_edits_;
  RangeContext* range_ = nullptr;
  // Second attempts from an error now running, nested (see ComputeOutCtx).
  static constexpr int kMaxErrorRetries = 8;
  int error_retries_ = 0;
  // Second attempts from an error made in the whole escape, at most the
  // budget (counted by the top escaper).
  static constexpr int kErrorRetryBudget = 64;
  mutable int error_retries_made_ = 0;
  // The templates that reach a {{break}} or {{continue}}, worked out by the
  // top escaper when first needed.
  mutable std::optional<std::set<std::string, std::less<>>> loop_control_;
  // Where the stack stood when escaping began.
  // The tree whose nodes are being escaped, for error locations.
  const Tree* tree_ = nullptr;
};

}  // namespace

TemplateError EscapeTemplates(TemplateSet& set, std::string_view name) {
  Escaper e(set);
  Context c = e.EscapeTop(name);
  if (c.state == State::kError) {
    const EscapeErrorInfo& info = *c.err;
    TemplatePosition where = info.where.name.empty() ? TemplatePosition{std::string(name)} : info.where;
    return TemplateError::At(kEscapeErrorPrefix, std::move(where), info.description);
  }
  if (c.state != State::kText) {
    return TemplateError::At(kEscapeErrorPrefix, {std::string(name)}, "ends in a non-text context: " + c.ToString());
  }
  e.Commit();
  return {};
}

}  // namespace htmltemplate
