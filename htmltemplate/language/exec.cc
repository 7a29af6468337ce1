#include "htmltemplate/language/exec.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "htmltemplate/language/builtins.h"
#include "htmltemplate/language/error_texts.h"
#include "htmltemplate/language/independence.h"
#include "htmltemplate/language/range_on_workers.h"
#include "platform/fmt.h"
#include "platform/warn.h"
#include "util/large_stack.h"
#include "util/worker_pool.h"

namespace htmltemplate {

using platform::CallResult;
using platform::Kind;
using platform::Type;
using platform::Value;

namespace {

// Each text piece and each action's output is handed to the writer as one
// write: a buffered writer beneath (the page writer) then passes on the bytes
// at those moments and no others, which decides where an error block lands in a page that fails part way.

// How a walk ended: normally, at {{break}} or {{continue}}, or with an error.
enum class Flow { kNormal, kBreak, kContinue, kError };

// The evaluated arguments of one call; short lists stay off the heap, in
// storage that holds only the values pushed (no empty values made and
// destroyed per call).
class Args {
 public:
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args() {
    for (std::size_t i = 0; i < inline_n_; ++i) InlineAt(i)->~Value();
  }
  void reserve(std::size_t n) {
    if (n > kInline) heap_.reserve(n);
  }
  void push_back(Value v) {
    if (heap_.empty() && inline_n_ < kInline) {
      new (InlineAt(inline_n_)) Value(std::move(v));
      ++inline_n_;
      return;
    }
    if (heap_.empty()) {
      for (std::size_t i = 0; i < inline_n_; ++i) heap_.push_back(std::move(*InlineAt(i)));
    }
    heap_.push_back(std::move(v));
  }
  operator std::span<const Value>() const {
    return heap_.empty() ? std::span<const Value>(InlineAt(0), inline_n_) : std::span<const Value>(heap_);
  }

 private:
  static constexpr std::size_t kInline = 4;
  Value* InlineAt(std::size_t i) { return std::launder(reinterpret_cast<Value*>(inline_)) + i; }
  const Value* InlineAt(std::size_t i) const { return std::launder(reinterpret_cast<const Value*>(inline_)) + i; }
  alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
  std::size_t inline_n_ = 0;
  std::vector<Value> heap_;
};

// Marks a name cache entry (NameCache::via) that holds a method of the
// receiver's own type, not a field.
constexpr char kOwnMethod = 0;

// A function that appends its arguments' text (IdentifierNode::append_text).
using TextAppender = void (*)(std::span<const Value> args, std::string* out);

// The text appender that a command calls, when it is nothing but the name of
// such a function.
TextAppender PlainAppender(const CommandNode& cmd) {
  if (cmd.args.size() != 1 || cmd.args[0]->type != NodeType::kIdentifier) return nullptr;
  return cmd.args[0]->As<IdentifierNode>().append_text;
}

class Executor {
 public:
  Executor(const TemplateSet& set, const FuncMap& funcs, util::Writer& w, const ExecLimits& limits)
      : set_(set),
        funcs_(funcs),
        w_(&w),
        steps_left_(limits.max_steps == 0 ? UINT64_MAX : limits.max_steps),
        workers_(limits.max_steps == 0 ? limits.workers : 0),
        workers_per_core_(limits.workers_per_core),
        run_ahead_after_(limits.run_ahead_after),
        run_ahead_from_(std::max(limits.run_ahead_from, kLeadIterations + 1)) {
    buf_.reserve(4096);
  }

  TemplateError Run(const Tree& tree, const Value& data) {
    tree_ = &tree;
    vars_.push_back({"$", data});
    Flow f = Walk(data, *tree.root);
    if (f == Flow::kError) return err_;
    return {};
  }

 private:
  struct Var {
    std::string_view name;
    Value value;
    // Holds an element of a list or map of interface {} elements as it was
    // read out (not yet the dynamic value): field errors name "interface {}".
    bool boxed = false;
  };

  // ---- output
  // Hands one piece to the writer; empty pieces are not written.
  bool Write(std::string_view s) {
    if (s.empty()) return true;
    if (util::Error e = w_->Write(s)) {
      err_ = e;
      return false;
    }
    return true;
  }
  // Hands on, as one piece, what an escaper appended to buf_.
  bool WriteBuffer() {
    bool ok = Write(buf_);
    buf_.clear();
    return ok;
  }

  // ---- errors
  std::nullopt_t Error(std::string_view message) {
    if (err_) return std::nullopt;
    if (at_ == nullptr) {
      err_ = TemplateError::At(kExecErrorPrefix, {tree_->name}, message);
      return std::nullopt;
    }
    std::string description = "executing \"";
    description += tree_->name;
    description += "\" at <";
    description += NodeString(*at_);
    description += ">: ";
    description += message;
    err_ = TemplateError::At(kExecErrorPrefix, tree_->PositionOf(*at_), description);
    return std::nullopt;
  }

  static bool HasInterfaceElems(const Value& container) {
    const Type* e = container.type()->elem;
    return e == nullptr || e == &platform::kInterfaceType;
  }

  // ---- walking
  Flow Walk(const Value& dot, const Node& node) {
    if (--steps_left_ == 0) {
      at_ = &node;
      Error("execution step limit reached");
      return Flow::kError;
    }
    switch (node.type) {
      case NodeType::kList:
        for (const auto& n : node.As<ListNode>().nodes) {
          // Text, the most common node, is written without a walk of its
          // own (a step counted all the same).
          if (n->type == NodeType::kText && steps_left_ > 1) {
            --steps_left_;
            if (!Write(n->As<TextNode>().text)) return Flow::kError;
            continue;
          }
          Flow f = Walk(dot, *n);
          if (f != Flow::kNormal) return f;
        }
        return Flow::kNormal;
      case NodeType::kText:
        return Write(node.As<TextNode>().text) ? Flow::kNormal : Flow::kError;
      case NodeType::kAction: {
        const PipeNode& pipe = *node.As<ActionNode>().pipe;
        if (pipe.decl.empty() && pipe.cmds.size() > 1) {
          // The last text appender (an escaper) appends straight to the output.
          if (TextAppender append = PlainAppender(*pipe.cmds.back())) {
            Value field = pipe.cmds.size() == 2 ? CachedField(dot, *pipe.cmds[0]) : Value();
            if (field.IsValid()) {
              append(std::span<const Value>(&field, 1), &buf_);
              return WriteBuffer() ? Flow::kNormal : Flow::kError;
            }
            std::optional<Value> v = EvalCommands(dot, pipe, pipe.cmds.size() - 1, true);
            if (!v) return Flow::kError;
            Value arg = v->IsValid() ? std::move(*v) : Value::Nil();
            append(std::span<const Value>(&arg, 1), &buf_);
            return WriteBuffer() ? Flow::kNormal : Flow::kError;
          }
        }
        std::optional<Value> v = EvalPipeline(dot, pipe);
        if (!v) return Flow::kError;
        if (pipe.decl.empty()) return Print(*v) ? Flow::kNormal : Flow::kError;
        return Flow::kNormal;
      }
      case NodeType::kIf:
      case NodeType::kWith:
        return WalkIfOrWith(dot, node.As<BranchNode>(), node.type == NodeType::kWith);
      case NodeType::kRange:
        return WalkRange(dot, node.As<RangeNode>());
      case NodeType::kTemplate:
        return WalkTemplate(dot, node.As<TemplateNode>());
      case NodeType::kBreak:
        return Flow::kBreak;
      case NodeType::kContinue:
        return Flow::kContinue;
      case NodeType::kComment:
        return Flow::kNormal;
      default:
        at_ = &node;
        Error("unknown node: " + NodeString(node));
        return Flow::kError;
    }
  }

  // The value of a command that is nothing but a chain of fields of records
  // from dot, each resolved before as a field of the record's own type; no
  // value (nothing evaluated, or nothing found) when any name is not
  // resolved so, or the field holds no value. Returned as made, so that the
  // caller's variable is the one the last field is read into.
  Value CachedField(const Value& dot, const CommandNode& cmd) {
    if (cmd.args.size() != 1 || cmd.args[0]->type != NodeType::kField) return Value();
    const FieldNode& f = cmd.args[0]->As<FieldNode>();
    const std::size_t n = f.ident.size();
    if (f.cache.size() != n) return Value();
    auto resolved = [](const NameCache& c, const Value& r) {
      return c.type == r.type() && r.kind() == Kind::kRecord && c.via == nullptr;
    };
    const Value* r = &dot;
    Value inner;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (!resolved(f.cache[i], *r)) return Value();
      Value next = r->FieldValue(*static_cast<const platform::Field*>(f.cache[i].field));
      inner = std::move(next);
      r = &inner;
    }
    if (!resolved(f.cache[n - 1], *r)) return Value();
    at_ = &f;
    return r->FieldValue(*static_cast<const platform::Field*>(f.cache[n - 1].field));
  }

  bool Print(const Value& v) {
    if (v.kind() == Kind::kString && !v.type()->text) return Write(v.AsString());
    std::string s;
    if (!v.IsValid()) {
      s = "<no value>";
    } else {
      platform::AppendValue(v, &s);
    }
    return Write(s);
  }

  static bool StackExhausted() { return util::StackNearlyExhausted(); }

  Flow WalkIfOrWith(const Value& dot, const BranchNode& n, bool is_with) {
    std::size_t mark = vars_.size();
    if (StackExhausted()) {
      at_ = &n;
      Error("exceeded maximum nesting depth");
      return Flow::kError;
    }
    if (!is_with) {
      // {{if $x}}: the variable's truth, read where it is held.
      if (const Var* entry = PlainVariable(*n.pipe)) {
        Flow f = Flow::kNormal;
        if (IsTrue(LookedThrough(entry->value))) {
          f = Walk(dot, *n.list);
        } else if (n.else_list) {
          f = Walk(dot, *n.else_list);
        }
        PopVars(mark);
        return f;
      }
    }
    // {{if .a.b}}, {{with .a.b}}: fields found before, read at once.
    Value field = n.pipe->decl.empty() && n.pipe->cmds.size() == 1 ? CachedField(dot, *n.pipe->cmds[0]) : Value();
    std::optional<Value> piped;
    const Value* v = &field;
    if (field.IsValid()) {
      if (field.IsNil()) field = IndirectInterface(field);
    } else {
      piped = EvalPipeline(dot, *n.pipe);
      if (!piped) return Flow::kError;
      v = &*piped;
    }
    Flow f = Flow::kNormal;
    if (IsTrue(*v)) {
      bool saved_boxed = dot_boxed_;
      if (is_with) dot_boxed_ = false;
      f = Walk(is_with ? *v : dot, *n.list);
      dot_boxed_ = saved_boxed;
    } else if (n.else_list) {
      f = Walk(dot, *n.else_list);
    }
    PopVars(mark);
    return f;
  }

  // The variable a pipeline is nothing but ($x, declaring nothing), when it
  // is defined; the current node is then that variable, as after its
  // evaluation.
  const Var* PlainVariable(const PipeNode& pipe) {
    if (!pipe.decl.empty() || pipe.cmds.size() != 1) return nullptr;
    const CommandNode& cmd = *pipe.cmds[0];
    if (cmd.args.size() != 1 || cmd.args[0]->type != NodeType::kVariable) return nullptr;
    const auto& var = cmd.args[0]->As<VariableNode>();
    if (var.ident.size() != 1) return nullptr;
    const Var* entry = FindVar(var.ident[0]);
    if (entry != nullptr) at_ = &var;
    return entry;
  }

  Flow WalkRange(const Value& dot, const RangeNode& r) {
    std::size_t mark = vars_.size();
    at_ = &r;
    std::optional<Value> pv = EvalPipeline(dot, *r.pipe);
    if (!pv) return Flow::kError;
    // A reference to a record is looked through (and then cannot be ranged).
    Value val = LookThroughReference(IndirectInterface(*pv));
    // The declared variables are the last ones the pipeline pushed.
    const std::size_t decl_at = r.pipe->is_assign ? 0 : vars_.size() - r.pipe->decl.size();
    const bool boxed = (val.kind() == Kind::kList || val.kind() == Kind::kMap) && HasInterfaceElems(val);
    bool empty = true;
    Flow result = Flow::kNormal;
    switch (val.kind()) {
      case Kind::kList: {
        std::size_t n = val.Len();
        empty = n == 0;
        std::size_t i = 0;
        if (n >= run_ahead_from_ && MayRunAhead(r)) {
          // A few iterations in place, then the rest on the workers when
          // at the pace of the later ones (the first meet cold caches)
          // they would take long enough to be worth it.
          auto start = std::chrono::steady_clock::now();
          for (; i < kLeadIterations; ++i) {
            if (i == kColdIterations) start = std::chrono::steady_clock::now();
            if (Iteration(r, decl_at, boxed, Value::Int(static_cast<std::int64_t>(i)), val.At(i)) == Flow::kError) {
              return Flow::kError;
            }
          }
          const auto timed = std::chrono::steady_clock::now() - start;
          if (timed * static_cast<std::int64_t>(n - i) >=
                  run_ahead_after_ * static_cast<std::int64_t>(kLeadIterations - kColdIterations) &&
              StartWorkers()) {
            if (RangeOnWorkers(r, val, i, n, decl_at, boxed) == Flow::kError) return Flow::kError;
            break;
          }
        }
        for (; i < n; ++i) {
          Flow f = Iteration(r, decl_at, boxed, Value::Int(static_cast<std::int64_t>(i)), val.At(i));
          if (f == Flow::kBreak) break;
          if (f == Flow::kError) return f;
        }
        break;
      }
      case Kind::kMap: {
        std::vector<std::pair<std::string_view, Value>> entries;
        entries.reserve(val.Len());
        val.ForEachEntry([&](std::string_view k, const Value& v) { entries.emplace_back(k, v); });
        empty = entries.empty();
        for (const auto& [k, v] : entries) {
          Flow f = Iteration(r, decl_at, boxed, Value::String(k), v);
          if (f == Flow::kBreak) break;
          if (f == Flow::kError) return f;
        }
        break;
      }
      case Kind::kInvalid:
        break;
      default: {
        std::string s = "range can't iterate over ";
        platform::AppendValue(val, &s);
        Error(s);
        return Flow::kError;
      }
    }
    if (empty && r.else_list) result = Walk(dot, *r.else_list);
    PopVars(mark);
    return result == Flow::kError ? result : Flow::kNormal;
  }

  // Sets the range's declared variables and walks its body once.
  // Elements of interface {} lists and maps are seen as read out.
  Flow Iteration(const RangeNode& r, std::size_t decl_at, bool boxed, const Value& index, const Value& elem) {
    const auto& decl = r.pipe->decl;
    if (!decl.empty()) {
      if (r.pipe->is_assign) {
        if (!SetVar(decl[0]->ident[0], decl.size() > 1 ? index : elem)) return Flow::kError;
        if (decl.size() > 1 && !SetVar(decl[1]->ident[0], elem)) return Flow::kError;
      } else if (decl.size() > 1) {
        vars_[decl_at].value = index;
        vars_[decl_at + 1].value = elem;
        vars_[decl_at + 1].boxed = boxed;
      } else {
        vars_[decl_at].value = elem;
        vars_[decl_at].boxed = boxed;
      }
    }
    std::size_t inner = vars_.size();
    bool saved_boxed = dot_boxed_;
    dot_boxed_ = boxed;
    Flow f = Walk(elem, *r.list);
    dot_boxed_ = saved_boxed;
    PopVars(inner);
    return f;
  }

  // ---- ranges run ahead on worker threads (range_on_workers.h)
  // Whether this range may run ahead on workers: not on a worker itself,
  // and only for a body whose iterations are independent.
  bool MayRunAhead(const RangeNode& r) {
    if (workers_ == 0 || util::WorkerPool::OnWorker()) return false;
    if (r.independent < 0) r.independent = IterationsIndependent(r) ? 1 : 0;
    return r.independent == 1;
  }

  // The process's pool of that many workers, started on first use; false
  // when the system gives none.
  bool StartWorkers() {
    if (pool_ == nullptr) {
      if (workers_per_core_) workers_ = util::WorkerPool::PerCore(workers_);
      if (workers_ == 0) return false;
      pool_ = &util::WorkerPool::Shared(workers_);
    }
    if (pool_->size() == 0) workers_ = 0;
    return workers_ != 0;
  }

  // A range's iterations on a worker: an executor with this one's state at
  // the range, over the job's own output, sharing the tree's caches
  // read-only.
  class WorkerIterations final : public RangeIterations {
   public:
    WorkerIterations(const Executor& from, const RangeNode& r, const Value& list, std::size_t decl_at, bool boxed)
        : ex_(std::make_unique<Executor>(from.set_, from.funcs_, *from.w_, ExecLimits{})),
          r_(r),
          list_(list),
          decl_at_(decl_at),
          boxed_(boxed) {
      ex_->vars_ = from.vars_;
      ex_->frame_base_ = from.frame_base_;
      ex_->tree_ = from.tree_;
      ex_->at_ = from.at_;
      ex_->dot_boxed_ = from.dot_boxed_;
      ex_->depth_ = from.depth_;
    }

    bool Run(std::size_t lo, std::size_t hi, util::Writer& out, TemplateError& err) override {
      ex_->w_ = &out;
      ex_->err_ = {};
      for (std::size_t i = lo; i < hi; ++i) {
        if (ex_->Iteration(r_, decl_at_, boxed_, Value::Int(static_cast<std::int64_t>(i)), list_.At(i)) ==
            Flow::kError) {
          err = ex_->err_;
          return false;
        }
      }
      return true;
    }

   private:
    std::unique_ptr<Executor> ex_;
    const RangeNode& r_;
    const Value& list_;
    std::size_t decl_at_;
    bool boxed_;
  };

  // Iterations [from, n) of a range over `list` on the workers
  // (RunRangeOnWorkers); a failure there is this executor's.
  Flow RangeOnWorkers(const RangeNode& r, const Value& list, std::size_t from, std::size_t n, std::size_t decl_at,
                      bool boxed) {
    RangeEnd end = RunRangeOnWorkers(
        *pool_, from, n, [&] { return std::make_unique<WorkerIterations>(*this, r, list, decl_at, boxed); }, *w_);
    if (!end.failed) return Flow::kNormal;
    err_ = end.err;
    return Flow::kError;
  }

  Flow WalkTemplate(const Value& dot, const TemplateNode& t) {
    at_ = &t;
    const Tree* tree = CalledTree(t);
    if (tree == nullptr || tree->root == nullptr) {
      Error(error_text::TemplateNotDefined(t.name));
      return Flow::kError;
    }
    if (depth_ >= kMaxTemplateDepth || StackExhausted()) {
      Error(error_text::ExceededTemplateDepth(kMaxTemplateDepth));
      return Flow::kError;
    }
    Value new_dot;
    if (t.pipe) {
      std::optional<Value> v = EvalPipeline(dot, *t.pipe);
      if (!v) return Flow::kError;
      new_dot = *v;
    }
    // The called template sees only its own "$".
    std::size_t saved_base = frame_base_;
    std::size_t mark = vars_.size();
    const Tree* saved_tree = tree_;
    frame_base_ = mark;
    vars_.push_back({"$", new_dot});
    tree_ = tree;
    ++depth_;
    bool saved_boxed = dot_boxed_;
    dot_boxed_ = false;
    Flow f = Walk(new_dot, *tree->root);
    dot_boxed_ = saved_boxed;
    --depth_;
    if (f != Flow::kError) tree_ = saved_tree;
    frame_base_ = saved_base;
    PopVars(mark);
    return f == Flow::kError ? f : Flow::kNormal;
  }

  // The tree a {{template}} node calls: looked up by name once per node and
  // remembered by the node's address (the set does not change while it runs).
  const Tree* CalledTree(const TemplateNode& t) {
    auto& slot = called_[(reinterpret_cast<std::uintptr_t>(&t) >> 4) % called_.size()];
    if (slot.first != &t) slot = {&t, set_.Find(t.name)};
    return slot.second;
  }

  // Drops the variables declared since `mark`.
  void PopVars(std::size_t mark) {
    if (vars_.size() > mark) vars_.erase(vars_.begin() + static_cast<std::ptrdiff_t>(mark), vars_.end());
  }

  // ---- variables
  const Var* FindVar(std::string_view name) {
    for (std::size_t i = vars_.size(); i > frame_base_; --i)
      if (vars_[i - 1].name == name) return &vars_[i - 1];
    return nullptr;
  }
  bool SetVar(std::string_view name, const Value& v) {
    for (std::size_t i = vars_.size(); i > frame_base_; --i) {
      if (vars_[i - 1].name == name) {
        vars_[i - 1].value = v;
        vars_[i - 1].boxed = false;
        return true;
      }
    }
    Error(error_text::UndefinedVariable(name));
    return false;
  }

  // ---- pipelines and commands
  // The value of the first n commands of a pipeline, each given the previous
  // one's value as its last argument. With `scratch`, text appenders (the
  // escapers) in the chain write into the executor's scratch buffers and the result may view them:
  // it must be used before anything else is evaluated.
  std::optional<Value> EvalCommands(const Value& dot, const PipeNode& pipe, std::size_t n, bool scratch = false) {
    at_ = &pipe;
    Value value;
    int flip = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (scratch && i > 0) {
        if (TextAppender append = PlainAppender(*pipe.cmds[i])) {
          std::string& out = scratch_[flip];
          flip ^= 1;
          out.clear();
          Value arg = value.IsValid() ? std::move(value) : Value::Nil();
          append(std::span<const Value>(&arg, 1), &out);
          value = Value::String(out);
          continue;
        }
      }
      std::optional<Value> v = EvalCommand(dot, *pipe.cmds[i], i > 0 ? &value : nullptr);
      if (!v) return std::nullopt;
      // A nil interface result reads as no value: interface values are
      // looked through between stages.
      value = std::move(*v);
      if (value.kind() == Kind::kNil) value = IndirectInterface(value);
    }
    return value;
  }

  std::optional<Value> EvalPipeline(const Value& dot, const PipeNode& pipe) {
    std::optional<Value> result = EvalCommands(dot, pipe, pipe.cmds.size());
    if (!result) return result;
    const Value& value = *result;
    for (const auto& var : pipe.decl) {
      if (pipe.is_assign) {
        if (!SetVar(var->ident[0], value)) return std::nullopt;
      } else {
        vars_.push_back({var->ident[0], value});
      }
    }
    return result;
  }

  bool NotAFunction(const CommandNode& cmd, const Value* final) {
    if (cmd.args.size() > 1 || final != nullptr) {
      Error(error_text::ArgumentToNonFunction(NodeString(*cmd.args[0])));
      return false;
    }
    return true;
  }

  std::optional<Value> EvalCommand(const Value& dot, const CommandNode& cmd, const Value* final) {
    const Node& first = *cmd.args[0];
    std::span<const NodePtr> args(cmd.args);
    switch (first.type) {
      case NodeType::kField:
        at_ = &first;
        return EvalFieldChain(dot, dot, first.As<FieldNode>().ident, first.As<FieldNode>().cache, args, final,
                              dot_boxed_);
      case NodeType::kChain:
        return EvalChain(dot, first.As<ChainNode>(), args, final);
      case NodeType::kIdentifier:
        return EvalFunction(dot, first.As<IdentifierNode>(), args, final, cmd);
      case NodeType::kPipeline:
        if (!NotAFunction(cmd, final)) return std::nullopt;
        return EvalPipeline(dot, first.As<PipeNode>());
      case NodeType::kVariable:
        return EvalVariable(dot, first.As<VariableNode>(), args, final);
      default:
        break;
    }
    at_ = &first;
    if (!NotAFunction(cmd, final)) return std::nullopt;
    switch (first.type) {
      case NodeType::kBool:
        return Value::Bool(first.As<BoolNode>().value);
      case NodeType::kDot:
        return dot;
      case NodeType::kNil:
        return Error(error_text::kNilIsNotACommand);
      case NodeType::kNumber:
        return IdealConstant(first.As<NumberNode>());
      case NodeType::kString:
        return Value::String(first.As<StringNode>().text);
      default:
        return Error("can't evaluate command " + NodeString(first));
    }
  }

  std::optional<Value> IdealConstant(const NumberNode& n) {
    at_ = &n;
    if (n.is_complex) return Value::Complex(n.real, n.imag);
    std::string_view text = n.text;
    bool hex_int = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                   text.find_first_of("pP") == std::string_view::npos;
    if (n.is_float && !hex_int && !n.is_char && text.find_first_of(".eEpP") != std::string_view::npos)
      return Value::Float(n.float64);
    if (n.is_int) return Value::Int(n.int64);
    if (n.is_uint) return Error(error_text::OverflowsInt(n.text));
    return Value::Float(n.float64);
  }

  std::optional<Value> EvalChain(const Value& dot, const ChainNode& chain, std::span<const NodePtr> args,
                                 const Value* final) {
    at_ = &chain;
    if (chain.node->type == NodeType::kNil) return Error(error_text::IndirectionThroughNil(NodeString(chain)));
    // Errors of the fields name the last node the base evaluated.
    std::optional<Value> base = EvalArg(dot, nullptr, *chain.node, true);
    if (!base) return std::nullopt;
    // A method's failure names the chain.
    return EvalFieldChain(dot, *base, chain.field, chain.cache, args, final, false, &chain);
  }

  std::optional<Value> EvalVariable(const Value& dot, const VariableNode& var, std::span<const NodePtr> args,
                                    const Value* final) {
    at_ = &var;
    const Var* entry = FindVar(var.ident[0]);
    if (entry == nullptr) return Error(error_text::UndefinedVariable(var.ident[0]));
    const Value* v = &entry->value;
    if (var.ident.size() == 1) {
      if (args.size() > 1 || final != nullptr) {
        Error(error_text::ArgumentToNonFunction(NodeString(var)));
        return std::nullopt;
      }
      return *v;
    }
    Value receiver = *v;
    return EvalFieldChain(dot, receiver, std::span<const std::string>(var.ident).subspan(1), var.cache, args, final,
                          entry->boxed);
  }

  // `cache` belongs to the node the names come from (one entry per name).
  // `boxed`: the receiver is an element read out of an interface {} list or
  // map; so is every value a step reads out of an interface {} map.
  // `call_at`: the node a method's failure names (else the current node).
  std::optional<Value> EvalFieldChain(const Value& dot, const Value& receiver, std::span<const std::string> ident,
                                      std::vector<NameCache>& cache, std::span<const NodePtr> args, const Value* final,
                                      bool boxed = false, const Node* call_at = nullptr) {
    std::size_t n = ident.size();
    // A worker reads the caches the tree has and fills a copy of its own
    // (util/ordered_jobs.h: shared caches are filled only off the workers).
    std::vector<NameCache> own;
    if (cache.size() != n) {
      if (util::WorkerPool::OnWorker()) {
        own.assign(n, NameCache{});
      } else {
        cache.assign(n, NameCache{});
      }
    }
    std::vector<NameCache>& use = own.empty() ? cache : own;
    Value r = receiver;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      std::optional<Value> next = EvalField(dot, ident[i], {}, nullptr, r, use[i], boxed, call_at);
      if (!next) return std::nullopt;
      boxed = r.kind() == Kind::kMap && HasInterfaceElems(r);
      r = *next;
    }
    return EvalField(dot, ident[n - 1], args, final, r, use[n - 1], boxed, call_at);
  }

  std::optional<Value> EvalField(const Value& dot, const std::string& name, std::span<const NodePtr> args,
                                 const Value* final, const Value& receiver, NameCache& cache, bool boxed,
                                 const Node* call_at) {
    bool has_args = args.size() > 1 || final != nullptr;
    if (cache.type == receiver.type()) {
      if (cache.via == &kOwnMethod) {
        // A method of the type itself: the same for every value of it but nil.
        if (!receiver.IsNil()) {
          const auto* m = static_cast<const platform::Method*>(cache.field);
          return EvalCall(
              dot, name, m->params, m->variadic, args, final,
              [&](std::span<const Value> argv) { return receiver.Call(*m, argv); }, nullptr, call_at, m->results);
        }
      } else if (receiver.kind() == Kind::kRecord) {
        if (has_args) return Error(error_text::FieldWithArguments(name));
        const auto* field = static_cast<const platform::Field*>(cache.field);
        if (cache.via == nullptr) return receiver.FieldValue(*field);
        Value holder = receiver.FieldValue(*static_cast<const platform::Field*>(cache.via));
        if (holder.kind() == Kind::kRecord && holder.type() == cache.holder) return holder.FieldValue(*field);
      }
    }
    if (!receiver.IsValid()) return Value();
    if (receiver.IsNil()) {
      // A record's method is found through a nil pointer, and calling it fails.
      if (receiver.type()->pointer && receiver.type()->kind == Kind::kRecord) {
        if (const platform::Method* m = receiver.FindMethod(name, nullptr)) {
          return EvalCall(
              dot, name, m->params, m->variadic, args, final,
              [&](std::span<const Value>) {
                return CallResult{Value(), NilReceiverError(receiver.type(), name)};
              },
              nullptr, call_at, m->results);
        }
      }
      // A name that is neither method nor field is no nil pointer's fault.
      const Type* rt = receiver.type();
      if (rt->pointer && rt->kind == Kind::kRecord && rt->zero != nullptr &&
          Value::Of(rt->target != nullptr ? rt->target : rt, rt->zero).FindField(name, nullptr) == nullptr) {
        return Error(error_text::CantEvaluateField(name, rt->name));
      }
      return Error("nil pointer evaluating " +
                   std::string(TypeName(receiver.type() == &platform::kNilType ? nullptr : receiver.type())) + "." +
                   name);
    }
    Value recv;
    if (const platform::Method* m = receiver.FindMethod(name, &recv)) {
      std::span<const platform::Method> own = receiver.type()->methods;
      if (m >= own.data() && m < own.data() + own.size() && !util::WorkerPool::OnWorker()) {
        cache = {receiver.type(), m, &kOwnMethod, nullptr};
      }
      return EvalCall(
          dot, name, m->params, m->variadic, args, final,
          [&](std::span<const Value> argv) { return recv.Call(*m, argv); }, nullptr, call_at, m->results);
    }
    switch (receiver.kind()) {
      case Kind::kRecord: {
        Value holder;
        if (const platform::Field* f = receiver.FindField(name, &holder)) {
          if (f->hidden) {
            return Error(error_text::UnexportedField(name, receiver.type()->name));
          }
          if (has_args) return Error(error_text::FieldWithArguments(name));
          // Remember fields of the record itself, and fields promoted from
          // a record it embeds directly.
          std::span<const platform::Field> own = receiver.type()->fields;
          if (util::WorkerPool::OnWorker()) {
            // The tree's caches are shared with other workers: left as they are.
          } else if (f >= own.data() && f < own.data() + own.size()) {
            cache = {receiver.type(), f, nullptr, nullptr};
          } else if (holder.kind() == Kind::kRecord) {
            for (const platform::Field& e : own) {
              if (!e.embedded) continue;
              Value inner = receiver.FieldValue(e);
              if (inner.type() == holder.type() && inner.Object() == holder.Object()) {
                cache = {receiver.type(), f, &e, holder.type()};
                break;
              }
            }
          }
          return holder.FieldValue(*f);
        }
        break;
      }
      case Kind::kMap: {
        if (has_args) return Error(error_text::NotAMethodWithArguments(name));
        // A missing key is no value, whatever the element type.
        bool found = false;
        Value v = receiver.Get(name, &found);
        return found ? v : Value();
      }
      default:
        break;
    }
    return Error(error_text::CantEvaluateField(name, boxed ? platform::kInterfaceType.name : receiver.type()->name));
  }

  // `ctx` is the node that errors name: the command, or the identifier alone
  // when it is an argument.
  std::optional<Value> EvalFunction(const Value& dot, const IdentifierNode& id, std::span<const NodePtr> args,
                                    const Value* final, const Node& ctx) {
    at_ = &ctx;
    if (id.builtin != Builtin::kNone && id.func == nullptr) return EvalBuiltin(dot, id, args, final, ctx);
    const platform::Func* f = id.func;
    if (f == nullptr) {
      auto it = funcs_.find(std::string_view(id.ident));
      if (it == funcs_.end()) return Error(error_text::NotADefinedFunction(id.ident));
      f = &it->second;
    }
    return EvalCall(
        dot, id.ident, f->params, f->variadic, args, final,
        [&](std::span<const Value> argv) { return f->call(*f, argv); }, &id);
  }

  // Calls a function or method after checking and converting its arguments
  // (args[0] is the function's own node). A wrong argument count is reported
  // at `count_at` when given (a function's name), else at the current node;
  // the call's failure at `call_at` when given, else at the current node.
  // A callable with no result or several (`results`) cannot be called.
  template <class CallFn>
  std::optional<Value> EvalCall(const Value& dot, std::string_view name, std::span<const Type* const> params,
                                bool variadic, std::span<const NodePtr> args, const Value* final, CallFn&& call,
                                const Node* count_at = nullptr, const Node* call_at = nullptr, int results = 1) {
    const Node* at = call_at != nullptr ? call_at : at_;
    if (count_at != nullptr) at_ = count_at;
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    std::size_t fixed = params.size();
    if (variadic && params.empty()) return Error(error_text::VariadicWithoutParameters(name));
    if (variadic) {
      fixed = params.size() - 1;
      if (num_in < fixed) {
        return Error(error_text::WrongNumberOfArgs(name, true, fixed, given));
      }
    } else if (num_in != params.size()) {
      return Error(error_text::WrongNumberOfArgs(name, false, params.size(), num_in));
    }
    if (results != 1) {
      return Error(error_text::CantCallWithResults(name, results));
    }
    at_ = at;
    Args argv;
    argv.reserve(num_in);
    for (std::size_t i = 0; i < given; ++i) {
      const Type* t = i < fixed ? params[i] : params.back();
      std::optional<Value> v = EvalArg(dot, t, *args[i + 1]);
      if (!v) return std::nullopt;
      argv.push_back(std::move(*v));
    }
    if (final) {
      const Type* t = num_in - 1 < fixed ? params[num_in - 1] : params.back();
      std::optional<Value> v = ValidateType(*final, t);
      if (!v) return std::nullopt;
      argv.push_back(std::move(*v));
    }
    CallResult r = call(argv);
    if (r.err) {
      at_ = at;
      return Error(error_text::ErrorCalling(name, r.err.Text()));
    }
    return std::move(r.value);
  }

  std::optional<Value> ValidateType(const Value& v, const Type* t) {
    if (!v.IsValid()) {
      if (t == nullptr || t == &platform::kInterfaceType) return Value::Nil();
      if (CanBeNil(t)) return Value::NilOf(t);
      return Error(error_text::InvalidValueExpected(t->name));
    }
    Value out;
    if (ConvertArg(t, v, &out)) return out;
    // A nil reference to a record where the record itself is wanted.
    if (v.IsNil() && t != nullptr && v.type()->pointer && v.type()->target == t) {
      return Error("dereference of nil pointer of type " + std::string(t->name));
    }
    if (v.IsNil() && CanBeNil(t) && (v.type() == &platform::kNilType || v.type() == &platform::kInterfaceType))
      return Value::NilOf(t);
    // An untyped nil here is a nil read out of an interface {} container.
    const Type* got = v.type() == &platform::kNilType ? &platform::kInterfaceType : v.type();
    return Error(error_text::WrongTypeForValue(TypeName(t), got->name));
  }

  // Evaluates an argument for a parameter of type t (nullptr: any value).
  // A raw argument (of a builtin) is not converted: no value stays no value.
  std::optional<Value> EvalArg(const Value& dot, const Type* t, const Node& n, bool raw = false) {
    at_ = &n;
    std::optional<Value> v;
    switch (n.type) {
      case NodeType::kDot:
        v = dot;
        break;
      case NodeType::kNil:
        if (CanBeNil(t)) return t && t != &platform::kInterfaceType ? Value::NilOf(t) : Value::Nil();
        return Error(error_text::CannotAssignNil(t->name));
      case NodeType::kField:
        v = EvalFieldChain(dot, dot, n.As<FieldNode>().ident, n.As<FieldNode>().cache, {}, nullptr, dot_boxed_);
        break;
      case NodeType::kVariable:
        v = EvalVariable(dot, n.As<VariableNode>(), {}, nullptr);
        break;
      case NodeType::kPipeline:
        v = EvalPipeline(dot, n.As<PipeNode>());
        // A pipeline gives the dynamic value: a nil read out of an
        // interface {} container is no value at all.
        if (v && raw && v->IsNil() && v->type() == &platform::kNilType) v = Value();
        break;
      case NodeType::kIdentifier:
        v = EvalFunction(dot, n.As<IdentifierNode>(), {}, nullptr, n);
        break;
      case NodeType::kChain:
        v = EvalChain(dot, n.As<ChainNode>(), {}, nullptr);
        break;
      default:
        return EvalLiteralArg(t, n);
    }
    if (!v || raw) return v;
    // A pipeline or chain leaves the last node it evaluated as the one an
    // error names.
    if (n.type != NodeType::kPipeline && n.type != NodeType::kChain) at_ = &n;
    // A nil still held by the interface {} it was read out of is no list,
    // map or record, even where a nil one would do.
    if (t != nullptr && t != &platform::kInterfaceType && IsBoxedNil(n, *v)) {
      return Error(error_text::WrongTypeForValue(t->name, platform::kInterfaceType.name));
    }
    return ValidateType(*v, t);
  }

  // Whether v, the value of argument n, is a nil read out of an interface {}
  // list or map and still held as that element: the value of a field chain,
  // of a variable that holds such an element, or dot in a range over one. A
  // pipeline's or a function's result, and a variable assigned from one,
  // hold the nil itself.
  bool IsBoxedNil(const Node& n, const Value& v) {
    if (!v.IsNil() || v.type() != &platform::kNilType) return false;
    switch (n.type) {
      case NodeType::kDot:
        return dot_boxed_;
      case NodeType::kField:
      case NodeType::kChain:
        return true;
      case NodeType::kVariable: {
        const auto& var = n.As<VariableNode>();
        if (var.ident.size() > 1) return true;
        const Var* entry = FindVar(var.ident[0]);
        return entry != nullptr && entry->boxed;
      }
      default:
        return false;
    }
  }

  std::optional<Value> EvalLiteralArg(const Type* t, const Node& n) {
    if (t == nullptr || t == &platform::kInterfaceType) {
      switch (n.type) {
        case NodeType::kBool:
          return Value::Bool(n.As<BoolNode>().value);
        case NodeType::kNumber:
          return IdealConstant(n.As<NumberNode>());
        case NodeType::kString:
          return Value::String(n.As<StringNode>().text);
        default:
          return Error(error_text::CantAssignToEmptyInterface(NodeString(n)));
      }
    }
    switch (t->kind) {
      case Kind::kBool:
        if (n.type == NodeType::kBool) return Value::Bool(n.As<BoolNode>().value);
        return Error(error_text::ExpectedFound("bool", NodeString(n)));
      case Kind::kFloat:
        if (n.type == NodeType::kNumber && n.As<NumberNode>().is_float) return Value::Float(n.As<NumberNode>().float64);
        return Error(error_text::ExpectedFound("float", NodeString(n)));
      case Kind::kInt:
        if (n.type == NodeType::kNumber && n.As<NumberNode>().is_int)
          return Value::TypedInt(t, n.As<NumberNode>().int64);
        return Error(error_text::ExpectedFound("integer", NodeString(n)));
      case Kind::kString:
        if (n.type == NodeType::kString) return Value::Typed(t, n.As<StringNode>().text);
        return Error(error_text::ExpectedFound("string", NodeString(n)));
      default:
        return Error(error_text::CantHandleForArg(NodeString(n), t->name));
    }
  }

  // ---- builtins
  std::optional<Value> EvalBuiltin(const Value& dot, const IdentifierNode& id, std::span<const NodePtr> args,
                                   const Value* final, const Node& ctx) {
    const Builtin b = id.builtin;
    std::size_t given = args.empty() ? 0 : args.size() - 1;
    std::size_t num_in = given + (final ? 1 : 0);
    const BuiltinArity arity = ArityOf(b);
    const std::size_t want = arity.count;
    const bool at_least = arity.at_least;
    if (at_least ? num_in < want : num_in != want) {
      at_ = &id;  // a wrong count names the function alone
      return Error(error_text::WrongNumberOfArgs(id.ident, at_least, want, at_least ? given : num_in));
    }
    if (b == Builtin::kAnd || b == Builtin::kOr) {
      // Short-circuit: stop at the first false (and) or true (or) argument.
      Value v;
      for (std::size_t i = 1; i < args.size(); ++i) {
        std::optional<Value> a = EvalRawArg(dot, *args[i]);
        if (!a) return a;
        v = std::move(*a);
        if (IsTrue(v) == (b == Builtin::kOr)) return v;
      }
      if (final) v = *final;
      return v;
    }
    Args argv;
    argv.reserve(num_in);
    const bool may_borrow = MayBorrowVariables(b, args);
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (may_borrow && args[i]->type == NodeType::kVariable) {
        // A variable's value passed as it is held: no reference counted on
        // what keeps it alive (a list several workers' iterations read).
        const auto& var = args[i]->As<VariableNode>();
        const Var* entry = var.ident.size() == 1 ? FindVar(var.ident[0]) : nullptr;
        if (entry != nullptr && (b != Builtin::kIndex || i > 1 || ElementsStandAlone(entry->value))) {
          at_ = &var;
          if (b == Builtin::kLen && IsBoxedNil(var, entry->value)) {
            at_ = &ctx;
            return Error(error_text::ErrorCalling("len", error_text::kLenOfNilPointer));
          }
          argv.push_back(Value::Borrow(entry->value));
          continue;
        }
      }
      const Type* t = (b == Builtin::kPrintf && i == 1) ? &platform::kStringType : nullptr;
      std::optional<Value> v = t ? EvalArg(dot, t, *args[i]) : EvalRawArg(dot, *args[i]);
      if (!v) return v;
      // A present JSON null still held by its interface {} has a type whose
      // length len asks for: a nil one.
      if (b == Builtin::kLen && IsBoxedNil(*args[i], *v)) {
        at_ = &ctx;
        return Error(error_text::ErrorCalling("len", error_text::kLenOfNilPointer));
      }
      argv.push_back(std::move(*v));
    }
    if (final) {
      if (b == Builtin::kPrintf && given == 0) {
        std::optional<Value> v = ValidateType(*final, &platform::kStringType);
        if (!v) return v;
        argv.push_back(*v);
      } else {
        argv.push_back(*final);
      }
    }
    CallResult r = b == Builtin::kCall ? CallFunctionValue(argv) : CallBuiltin(b, argv);
    if (r.err) {
      at_ = &ctx;
      return Error(error_text::ErrorCalling(id.ident, r.err.Text()));
    }
    return std::move(r.value);
  }

  // Whether builtin b may be given the values of its variable arguments
  // borrowed: its result holds none of its arguments (a truth, a length, an
  // element of a list), and no argument can assign a variable while the
  // others are evaluated (only a pipeline can, or a chain on one).
  static bool MayBorrowVariables(Builtin b, std::span<const NodePtr> args) {
    switch (b) {
      case Builtin::kNot:
      case Builtin::kLen:
      case Builtin::kEq:
      case Builtin::kNe:
      case Builtin::kLt:
      case Builtin::kLe:
      case Builtin::kGt:
      case Builtin::kGe:
        break;
      case Builtin::kIndex:
        if (args.size() != 3) return false;
        break;
      default:
        return false;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i]->type == NodeType::kPipeline || args[i]->type == NodeType::kChain) return false;
    }
    return true;
  }

  // Whether an element read out of v by index keeps alive what it refers to
  // by itself (a byte of a text, an element of a list whose elements live
  // elsewhere), so that v may be borrowed for the reading.
  static bool ElementsStandAlone(const Value& v) {
    return v.kind() == Kind::kString || (v.kind() == Kind::kList && v.type()->elements_live_elsewhere) || !v.Owner();
  }

  // An argument of a builtin: any value, no value included.
  std::optional<Value> EvalRawArg(const Value& dot, const Node& n) { return EvalArg(dot, nullptr, n, true); }

  // The call builtin: args[0] is a function value.
  CallResult CallFunctionValue(std::span<const Value> args) {
    Value fn = IndirectInterface(args[0]);
    if (!fn.IsValid()) return {Value(), util::Error::New(std::string(error_text::kCallOfNil))};
    if (fn.kind() != Kind::kFunc) return {Value(), util::Error::New(error_text::NonFunction(fn.type()->name))};
    const auto* f = fn.As<platform::Func>();
    if (f->variadic && f->params.empty()) return {Value(), util::Error::New("variadic function without parameters")};
    std::span<const Value> rest = args.subspan(1);
    std::size_t fixed = f->variadic ? f->params.size() - 1 : f->params.size();
    if (f->variadic ? rest.size() < fixed : rest.size() != fixed) {
      return {Value(), util::Error::New("wrong number of args: got " + std::to_string(rest.size()) + " want " +
                                        (f->variadic ? "at least " : "") + std::to_string(fixed))};
    }
    Args argv;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const Type* t = i < fixed ? f->params[i] : f->params.back();
      Value v;
      if (!rest[i].IsValid()) {
        if (!CanBeNil(t))
          return {Value(), util::Error::New("arg " + std::to_string(i) + ": " + error_text::NilShouldBe(TypeName(t)))};
        v = t ? Value::NilOf(t) : Value::Nil();
      } else if (!ConvertArg(t, rest[i], &v)) {
        return {Value(), util::Error::New("arg " + std::to_string(i) + ": " +
                                          error_text::HasTypeShouldBe(rest[i].type()->name, TypeName(t)))};
      }
      argv.push_back(v);
    }
    return f->call(*f, argv);
  }

  const TemplateSet& set_;
  const FuncMap& funcs_;
  util::Writer* w_;
  std::string buf_;
  std::string scratch_[2];  // escaper results between the stages of an action
  std::vector<Var> vars_;
  std::size_t frame_base_ = 0;
  const Tree* tree_ = nullptr;
  const Node* at_ = nullptr;
  // The dot is an element read out of an interface {} list or map.
  bool dot_boxed_ = false;
  TemplateError err_;
  int depth_ = 0;
  std::uint64_t steps_left_;
  // Worker threads long ranges may use; the pool is the process's, taken
  // at the first.
  std::size_t workers_;
  bool workers_per_core_;
  std::chrono::nanoseconds run_ahead_after_;
  std::size_t run_ahead_from_;
  util::WorkerPool* pool_ = nullptr;
  // CalledTree's memo: {{template}} nodes and their trees, by the node's address.
  std::array<std::pair<const TemplateNode*, const Tree*>, 64> called_{};
};

}  // namespace

TemplateError Execute(const TemplateSet& set, const FuncMap& funcs, const Tree& tree, const Value& data,
                      util::Writer& w, const ExecLimits& limits) {
  return Executor(set, funcs, w, limits).Run(tree, data);
}

}  // namespace htmltemplate
