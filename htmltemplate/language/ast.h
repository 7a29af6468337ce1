// The parse tree of the template language.
//
// The parser builds one Tree per named template ({{define}}, {{block}} and the
// top-level text); a TemplateSet holds them by name. Trees are mutable: the
// escape pass rewrites Text nodes, appends escaper commands to pipelines
// (naming the function by pointer), clones trees under new names and retargets
// Template nodes. The executor walks the result.
//
// Every node records the byte offset of its start in the template source and
// its line (1-based), for error texts. A Tree keeps the source text so that
// offsets can be turned into "name:line:col".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "htmltemplate/language/node_arena.h"
#include "htmltemplate/language/template_error.h"

namespace platform {
class Value;
struct Func;
}  // namespace platform

namespace htmltemplate {

enum class NodeType {
  kList,        // a sequence of nodes
  kText,        // plain text between actions
  kAction,      // {{pipeline}}: a non-control action
  kPipeline,    // optional declarations and a chain of commands joined by |
  kCommand,     // one element of a pipeline: a function/field/value and its arguments
  kField,       // .a.b
  kVariable,    // $x or $x.a.b
  kChain,       // (pipeline).a.b or another operand followed by fields
  kIdentifier,  // a function name
  kDot,         // .
  kNil,         // nil
  kBool,        // true, false
  kNumber,      // a number or character constant
  kString,      // a quoted or raw string constant
  kIf,          // {{if}} ... {{else}} ... {{end}}
  kRange,       // {{range}} ... {{else}} ... {{end}}
  kWith,        // {{with}} ... {{else}} ... {{end}}
  kTemplate,    // {{template "name" pipeline}}
  kBreak,       // {{break}}
  kContinue,    // {{continue}}
  kComment,     // {{/* ... */}}, kept only when the parser is asked to
};

// Base of all nodes. Owned through std::unique_ptr by its parent. The nodes
// a parse makes share an arena (node_arena.h); others come from the heap.
struct Node {
  Node(NodeType t, std::size_t p, int l) : type(t), pos(p), line(l) {}
  virtual ~Node() = default;
  Node(const Node&) = default;
  Node& operator=(const Node&) = delete;

  static void* operator new(std::size_t size) { return AllocateNode(size); }
  static void operator delete(void* p, std::size_t size) noexcept { FreeNode(p, size); }

  // A deep copy of this node and everything below it.
  virtual std::unique_ptr<Node> Clone() const = 0;

  // The node downcast to its concrete type; the caller has checked `type`.
  template <class T>
  T& As() {
    return static_cast<T&>(*this);
  }
  template <class T>
  const T& As() const {
    return static_cast<const T&>(*this);
  }

  const NodeType type;
  std::size_t pos;  // byte offset of the node's start in the template source
  int line;         // 1-based line of that offset
};

using NodePtr = std::unique_ptr<Node>;

// The executor's memo of what a field name meant on the receiver type it last
// saw: a field of that record type or of a record it embeds, or a method of
// the type itself.
// Opaque to everyone else. Filled only off the workers and read on them (the
// rules for code on a worker are in util/ordered_jobs.h).
struct NameCache {
  const void* type = nullptr;    // the receiver's record type
  const void* field = nullptr;   // the field found
  const void* via = nullptr;     // the receiver's embedded field holding it; null for its own
  const void* holder = nullptr;  // the embedded record's type, with via
};

struct ListNode final : Node {
  ListNode(std::size_t p, int l) : Node(NodeType::kList, p, l) {}
  ListNode(const ListNode& o);
  std::unique_ptr<Node> Clone() const override { return CloneList(); }
  std::unique_ptr<ListNode> CloneList() const { return std::make_unique<ListNode>(*this); }

  NodeVector<NodePtr> nodes;
};

struct TextNode final : Node {
  TextNode(std::size_t p, int l, std::string_view t) : Node(NodeType::kText, p, l), text(t) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<TextNode>(*this); }

  NodeText text;  // the bytes to write; the escape pass may replace them
};

struct CommentNode final : Node {
  CommentNode(std::size_t p, int l, std::string t) : Node(NodeType::kComment, p, l), text(std::move(t)) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<CommentNode>(*this); }

  std::string text;  // including the /* */ markers
};

struct VariableNode final : Node {
  VariableNode(std::size_t p, int l) : Node(NodeType::kVariable, p, l) {}
  std::unique_ptr<Node> Clone() const override { return CloneVariable(); }
  std::unique_ptr<VariableNode> CloneVariable() const { return std::make_unique<VariableNode>(*this); }

  // The variable name with its '$' first ("$x", or "$" alone), then any field
  // names that follow it: $x.a.b is {"$x", "a", "b"}.
  NodeVector<std::string> ident;
  mutable std::vector<NameCache> cache;  // per ident, for the executor
};

// How a Command's function is called. Set by the parser for builtins, or left
// None for named functions and for operands that are not identifiers.
enum class Builtin : std::uint8_t {
  kNone,
  kAnd,
  kOr,
  kNot,
  kLen,
  kIndex,
  kSlice,
  kPrint,
  kPrintf,
  kPrintln,
  kHtml,
  kJs,
  kUrlquery,
  kCall,
  kEq,
  kNe,
  kLt,
  kLe,
  kGt,
  kGe,
};

struct IdentifierNode final : Node {
  IdentifierNode(std::size_t p, int l, std::string_view name) : Node(NodeType::kIdentifier, p, l), ident(name) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<IdentifierNode>(*this); }

  NodeText ident;  // the function's name as written (or as the escape pass names it)
  // The function to call. When set, the executor calls it without looking the
  // name up; the escape pass sets it for the escapers it inserts and the
  // parser for named functions it resolved.
  const platform::Func* func = nullptr;
  // Set when `func` only turns its arguments into text: calling it gives what
  // this appends. The executor then appends straight into its output instead
  // of making a string value. The escape pass sets it for its escapers.
  void (*append_text)(std::span<const platform::Value> args, std::string* out) = nullptr;
  Builtin builtin = Builtin::kNone;  // set by the parser for the language's builtins
};

struct CommandNode final : Node {
  CommandNode(std::size_t p, int l) : Node(NodeType::kCommand, p, l) {}
  CommandNode(const CommandNode& o);
  std::unique_ptr<Node> Clone() const override { return CloneCommand(); }
  std::unique_ptr<CommandNode> CloneCommand() const { return std::make_unique<CommandNode>(*this); }

  // The operand first (Identifier, Field, Chain, Variable, Pipeline, literal,
  // Dot, Nil), then its arguments.
  NodeVector<NodePtr> args;
};

struct PipeNode final : Node {
  PipeNode(std::size_t p, int l) : Node(NodeType::kPipeline, p, l) {}
  PipeNode(const PipeNode& o);
  std::unique_ptr<Node> Clone() const override { return ClonePipe(); }
  std::unique_ptr<PipeNode> ClonePipe() const { return std::make_unique<PipeNode>(*this); }

  bool is_assign = false;                          // "=" rather than ":="
  NodeVector<std::unique_ptr<VariableNode>> decl;  // the variables declared or assigned
  NodeVector<std::unique_ptr<CommandNode>> cmds;   // joined by |; the escape pass may append
};

struct ActionNode final : Node {
  ActionNode(std::size_t p, int l, std::unique_ptr<PipeNode> pp) : Node(NodeType::kAction, p, l), pipe(std::move(pp)) {}
  ActionNode(const ActionNode& o) : Node(o), pipe(o.pipe->ClonePipe()) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<ActionNode>(*this); }

  std::unique_ptr<PipeNode> pipe;
};

struct FieldNode final : Node {
  FieldNode(std::size_t p, int l) : Node(NodeType::kField, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<FieldNode>(*this); }

  NodeVector<std::string> ident;         // .a.b is {"a", "b"}
  mutable std::vector<NameCache> cache;  // per ident, for the executor
};

struct ChainNode final : Node {
  ChainNode(std::size_t p, int l, NodePtr n) : Node(NodeType::kChain, p, l), node(std::move(n)) {}
  ChainNode(const ChainNode& o) : Node(o), node(o.node->Clone()), field(o.field), cache(o.cache) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<ChainNode>(*this); }

  NodePtr node;                          // the operand whose fields are read
  NodeVector<std::string> field;         // (x).a.b is {"a", "b"}
  mutable std::vector<NameCache> cache;  // per field, for the executor
};

struct DotNode final : Node {
  DotNode(std::size_t p, int l) : Node(NodeType::kDot, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<DotNode>(*this); }
};

struct NilNode final : Node {
  NilNode(std::size_t p, int l) : Node(NodeType::kNil, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<NilNode>(*this); }
};

struct BoolNode final : Node {
  BoolNode(std::size_t p, int l, bool v) : Node(NodeType::kBool, p, l), value(v) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<BoolNode>(*this); }

  bool value;
};

// The value of a number constant. An untyped constant can be several things
// at once: "1" is an int, a uint and a float; "1.5" only a float; 'a' an int
// (a char).
struct Number {
  bool is_int = false;      // fits int64
  bool is_uint = false;     // fits uint64
  bool is_float = false;    // representable as float64
  bool is_complex = false;  // written as an imaginary or complex constant
  bool is_char = false;     // written as a character constant
  std::int64_t int64 = 0;
  std::uint64_t uint64 = 0;
  double float64 = 0;
  double real = 0, imag = 0;  // of a complex constant
  std::string text;           // as written
};

struct NumberNode final : Node, Number {
  NumberNode(std::size_t p, int l, Number n) : Node(NodeType::kNumber, p, l), Number(std::move(n)) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<NumberNode>(*this); }
};

struct StringNode final : Node {
  StringNode(std::size_t p, int l, std::string q, std::string t)
      : Node(NodeType::kString, p, l), quoted(std::move(q)), text(std::move(t)) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<StringNode>(*this); }

  std::string quoted;  // as written, with quotes
  std::string text;    // the value
};

// If, Range and With share this shape.
struct BranchNode : Node {
  BranchNode(NodeType t, std::size_t p, int l) : Node(t, p, l) {}
  BranchNode(const BranchNode& o);

  std::unique_ptr<PipeNode> pipe;       // the condition / the ranged value / the new dot
  std::unique_ptr<ListNode> list;       // what runs when the value is true (per element for range)
  std::unique_ptr<ListNode> else_list;  // may be null; {{else if}} is an else_list holding one If
};

struct IfNode final : BranchNode {
  IfNode(std::size_t p, int l) : BranchNode(NodeType::kIf, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<IfNode>(*this); }
};

struct RangeNode final : BranchNode {
  RangeNode(std::size_t p, int l) : BranchNode(NodeType::kRange, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<RangeNode>(*this); }

  // For the executor: whether the body's iterations are independent
  // (IterationsIndependent), once it has asked (off the workers); -1 before.
  mutable signed char independent = -1;
};

struct WithNode final : BranchNode {
  WithNode(std::size_t p, int l) : BranchNode(NodeType::kWith, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<WithNode>(*this); }
};

struct BreakNode final : Node {
  BreakNode(std::size_t p, int l) : Node(NodeType::kBreak, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<BreakNode>(*this); }
};

struct ContinueNode final : Node {
  ContinueNode(std::size_t p, int l) : Node(NodeType::kContinue, p, l) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<ContinueNode>(*this); }
};

struct TemplateNode final : Node {
  TemplateNode(std::size_t p, int l, std::string n) : Node(NodeType::kTemplate, p, l), name(std::move(n)) {}
  TemplateNode(const TemplateNode& o) : Node(o), name(o.name), pipe(o.pipe ? o.pipe->ClonePipe() : nullptr) {}
  std::unique_ptr<Node> Clone() const override { return std::make_unique<TemplateNode>(*this); }

  std::string name;                // the template called; the escape pass may retarget it
  std::unique_ptr<PipeNode> pipe;  // may be null: dot is then nil
};

// One named template.
struct Tree {
  Tree() = default;
  Tree(const Tree& o);
  Tree& operator=(const Tree&) = delete;

  // A deep copy (the source text is shared).
  std::unique_ptr<Tree> Clone() const { return std::make_unique<Tree>(*this); }

  // The place of a node of this tree: parse_name, the line, and the column
  // as the 0-based byte offset in its line.
  TemplatePosition PositionOf(const Node& n) const;
  // "parse_name:line:col", as execution errors begin.
  std::string Location(const Node& n) const { return PositionOf(n).Text(); }

  std::string name;                           // the template's name
  std::string parse_name;                     // the top-level template being parsed when this was made
  std::unique_ptr<ListNode> root;             // the body; never null once parsed
  std::shared_ptr<const std::string> source;  // the text parsed, for positions
};

// True when a tree holds nothing but whitespace text (and comments): such a
// {{define}} does not replace an existing template.
bool IsEmptyTree(const Node* n);

// All templates of one Template family, by name.
class TemplateSet {
 public:
  // The tree of that name, or null.
  Tree* Find(std::string_view name);
  const Tree* Find(std::string_view name) const;

  // Adds or replaces the tree under tree->name; returns it.
  Tree* Add(std::unique_ptr<Tree> tree);

  // Every tree, ordered by name.
  const std::map<std::string, std::unique_ptr<Tree>, std::less<>>& trees() const { return trees_; }

 private:
  std::map<std::string, std::unique_ptr<Tree>, std::less<>> trees_;
};

// The node written back as template source, as error texts quote it:
// ".x.y", "$x := index . 1", "(print .a).b", "\"text\"".
std::string NodeString(const Node& n);

}  // namespace htmltemplate
