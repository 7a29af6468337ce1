/*
 * Lexes the whole template text into an array of items, then parses it by recursive descent into
 * trees held by name. ParseTop and ItemList collect nodes from TextOrAction, which hands what
 * follows a left delimiter to Action; control structures recurse into ItemList, and expressions go
 * through Pipeline, Command, Operand and Term, which reenters Pipeline for parentheses. The
 * methods share one cursor over the items, the names of the variables in scope, the range depth
 * and the first error. A null or false result alone does not mean failure everywhere: error_
 * decides, and callers stop once it is set.
 */
#include "htmltemplate/language/template_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "htmltemplate/language/error_texts.h"
#include "htmltemplate/language/lexer.h"
#include "htmltemplate/language/literal.h"
#include "htmltemplate/language/node_arena.h"
#include "platform/quote.h"
#include "platform/utf8.h"
#include "util/large_stack.h"

namespace htmltemplate {
namespace {

// What ended an item list: the end of a control structure or an {{else}}.
enum class Stop { kNone, kEnd, kElse };

// Makes the text that error messages use for an item: a lexing error stands as it is, keywords and
// the dot go in angle brackets, and the rest is quoted and cut short.
std::string Describe(const Item& it) {
  switch (it.type) {
    case ItemType::kEof:
      return "EOF";
    case ItemType::kError:
      return std::string(it.val);
    case ItemType::kDot:
    case ItemType::kBlock:
    case ItemType::kBreak:
    case ItemType::kContinue:
    case ItemType::kDefine:
    case ItemType::kElse:
    case ItemType::kEnd:
    case ItemType::kIf:
    case ItemType::kNil:
    case ItemType::kRange:
    case ItemType::kTemplate:
    case ItemType::kWith: {
      std::string out = "<";
      out += it.val;
      out += '>';
      return out;
    }
    default:
      break;
  }
  // Quoted, with escapes, up to its tenth rune; "..." marks a text of more
  // than ten bytes.
  std::size_t end = 0;
  int runes = 0;
  while (end < it.val.size() && runes < 10) {
    end += platform::DecodeRune(it.val, end).size;
    ++runes;
  }
  // "hello world!" is cut to its first ten letters and gets the dots. Six letters of two bytes
  // each are shown whole, yet still get the dots, as they take 12 bytes.
  std::string out = platform::Quote(it.val.substr(0, end));
  if (it.val.size() > 10) out += "...";  // a length in bytes
  return out;
}

// The children of one node, gathered on a stack shared by every node being
// parsed and moved out at the end into a vector of the exact size: a list
// or command then allocates its vector once instead of growing it. Nested
// nodes gather above their parent's mark and finish first; a failed node's
// children are dropped when it returns.
template <class T>
class Gathered {
 public:
  // The mark is an index, not an iterator, because nested nodes push onto the same stack and may
  // make it reallocate.
  explicit Gathered(std::vector<T>& stack) : stack_(stack), mark_(stack.size()) {}
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;
  // Runs on every early return too, so a parent finds the stack as it left it. After MoveTo there
  // is nothing left above the mark and this erases nothing.
  ~Gathered() { stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(mark_), stack_.end()); }

  void Add(T item) { stack_.push_back(std::move(item)); }
  bool empty() const { return stack_.size() == mark_; }
  template <class Vector>
  void MoveTo(Vector& out) {
    // With a mark of 1 and three items on the stack, items 1 and 2 move out in order and item 0
    // stays for the parent.
    auto first = stack_.begin() + static_cast<std::ptrdiff_t>(mark_);
    out.reserve(out.size() + static_cast<std::size_t>(stack_.end() - first));
    for (auto it = first; it != stack_.end(); ++it) out.push_back(std::move(*it));
    stack_.erase(first, stack_.end());
  }

 private:
  std::vector<T>& stack_;
  std::size_t mark_;
};

// Serves one parse: Run consumes the items and moves the trees out, so a second text needs a new
// Parser.
class Parser {
 public:
  // Keeps a reference to `funcs`, not a copy; the identifier nodes also point into it.
  Parser(std::string_view name, std::shared_ptr<const std::string> text, const FuncMap& funcs)
      : name_(name), source_(std::move(text)), funcs_(funcs) {}

  ParsedTemplates Run() {
    // The lexing error (if any) backs the text of the last item: kept until
    // parsing ends, where the parser reports it.
    auto [items, lex_error] = Lex(*source_, name_);
    // Set once and not changed afterwards, so references and pointers to items stay valid for the
    // whole parse, however far the cursor moves.
    items_ = std::move(items);
    ParsedTemplates result;
    auto root = ParseTop();
    // Added after all the {{define}}s and {{block}}s of the text, so a definition that reuses the
    // main name has already taken the slot; AddTree decides which of the two stays.
    if (root) AddTree(name_, std::move(root));
    // Checked only after AddTree, which can itself fail on a second definition. Any error drops
    // all the trees.
    if (error_) {
      result.err = error_;
      return result;
    }
    // The main tree first, then the others by name.
    auto main = trees_.find(name_);
    if (main != trees_.end()) result.value.push_back(std::move(main->second));
    // The map gives the names in sorted order. The main tree's pointer was moved out above and is
    // null by now, so the test skips it.
    for (auto& [n, tree] : trees_)
      if (tree) result.value.push_back(std::move(tree));
    return result;
  }

 private:
  // ---- tokens
  const Item& Next() {
    // The last item is not passed: reading it leaves idx_ in place and sets at_end_, and further
    // calls return it again. With five items, reading item 4 keeps idx_ at 4, and Backup then only
    // clears the flag.
    const Item& it = items_[idx_];
    if (idx_ + 1 < items_.size())
      ++idx_;
    else
      at_end_ = true;
    return it;
  }
  const Item& NextNonSpace() {
    for (;;) {
      const Item& it = Next();
      if (it.type != ItemType::kSpace) return it;
    }
  }
  const Item& Peek() const { return items_[idx_]; }
  const Item& PeekNonSpace() {
    // The spaces are skipped for good, since Backup returns over the one item found. After this
    // call Peek gives that same item.
    const Item& it = NextNonSpace();
    Backup();
    return it;
  }
  void Backup() {
    // Undoes the last Next: at the end of the input that means clearing the flag, as idx_ did not
    // move.
    if (at_end_) {
      at_end_ = false;
    } else if (idx_ > 0) {
      --idx_;
    }
  }

  // ---- errors
  bool Failed() const { return static_cast<bool>(error_); }
  // The line of the last item read.
  int LastLine() const { return items_[idx_ > 0 && !at_end_ ? idx_ - 1 : idx_].line; }
  // The line depends on how far the cursor has read, so a Backup or an extra read before the call
  // changes the line reported. The null result lets a caller returning any pointer type write
  // "return Error(...)".
  std::nullptr_t Error(std::string_view message) { return ErrorAt(LastLine(), message); }
  std::nullptr_t ErrorAt(int line, std::string_view message) {
    // Only the first error is kept; those raised while the calls unwind are dropped.
    if (!error_) error_ = TemplateError::At(kParseErrorPrefix, {name_, line, -1}, message);
    return nullptr;
  }
  std::nullptr_t Unexpected(const Item& it, std::string_view context) {
    // This is where the lexer's own error surfaces, with its text alone and no "unexpected ...
    // in".
    if (it.type == ItemType::kError) return Error(it.val);
    return Error("unexpected " + Describe(it) + " in " + std::string(context));
  }
  bool Expect(ItemType type, std::string_view context) {
    // The item is consumed even when it doesn't match, so the error names the line of the
    // offending item.
    const Item& it = NextNonSpace();
    if (it.type != type) {
      Unexpected(it, context);
      return false;
    }
    return true;
  }
  bool Enter() {
    // Nesting of parentheses and control structures has no fixed bound; the
    // parse fails, rather than overflow, when the stack is nearly used up.
    ++depth_;
    if (util::StackNearlyExhausted()) {
      Error("max nesting depth exceeded");
      return false;
    }
    return true;
  }
  void Leave() { --depth_; }

  // ---- trees
  void AddTree(const std::string& name, std::unique_ptr<ListNode> root) {
    // A new name gets a null slot here. An existing tree is replaced if IsEmptyTree holds for it;
    // otherwise an empty newcomer is dropped silently, and a newcomer with content is an error.
    auto& slot = trees_[name];
    if (slot == nullptr || IsEmptyTree(slot->root.get())) {
      slot = std::make_unique<Tree>();
      slot->name = name;
      slot->parse_name = name_;
      slot->root = std::move(root);
      slot->source = source_;
      return;
    }
    if (!IsEmptyTree(root.get())) Error("template: multiple definition of template \"" + name + "\"");
  }

  // The top level: text, actions and {{define}}s.
  std::unique_ptr<ListNode> ParseTop() {
    auto root = std::make_unique<ListNode>(0, 1);
    Gathered<NodePtr> nodes(node_stack_);
    while (Peek().type != ItemType::kEof) {
      if (Peek().type == ItemType::kLeftDelim) {
        // Telling a {{define}} from other actions reads past the delimiter and any spaces, more
        // than one Backup can undo, so the cursor is saved and put back. Only this level looks for
        // definitions: inside a list, the keyword falls through to Pipeline and fails as
        // "unexpected <define> in command".
        std::size_t mark = idx_;
        Next();
        if (NextNonSpace().type == ItemType::kDefine) {
          if (!ParseDefinition()) return nullptr;
          continue;
        }
        idx_ = mark;
        at_end_ = false;
      }
      Stop stop = Stop::kNone;
      NodePtr n = TextOrAction(&stop);
      if (Failed()) return nullptr;
      // At the top level no structure is open, so either stop is an error.
      if (stop == Stop::kEnd) return Error("unexpected {{end}}");
      if (stop == Stop::kElse) return Error("unexpected {{else}}");
      nodes.Add(std::move(n));
    }
    nodes.MoveTo(root->nodes);
    return root;
  }

  // A nested tree ({{define}} or {{block}} body): fresh variables, no range.
  struct TreeState {
    std::vector<std::string_view> vars;
    int range_depth;
  };
  TreeState BeginTree() {
    // The caller must hand the result back to EndTree. The body sees only "$", and a range around
    // a {{block}} doesn't count inside it: {{break}} there is refused unless the block has a range
    // of its own.
    TreeState saved{std::move(vars_), range_depth_};
    vars_ = {"$"};
    range_depth_ = 0;
    return saved;
  }
  void EndTree(TreeState saved) {
    vars_ = std::move(saved.vars);
    range_depth_ = saved.range_depth;
  }

  bool ParseTemplateName(const Item& it, std::string_view context, std::string* name) {
    // Only a quoted or raw string constant can name a template. `name` is written on success
    // alone.
    if (it.type != ItemType::kString && it.type != ItemType::kRawString) {
      Unexpected(it, context);
      return false;
    }
    util::Result<std::string> r = UnquoteString(it.val);
    if (r.err) {
      Error(r.err.Text());
      return false;
    }
    *name = std::move(r.value);
    return true;
  }

  bool ParseDefinition() {
    constexpr std::string_view kContext = "define clause";
    std::string name;
    // The "define" keyword has been read by ParseTop. The tree goes straight to trees_ and leaves
    // no node in the list around it.
    if (!ParseTemplateName(NextNonSpace(), kContext, &name)) return false;
    if (!Expect(ItemType::kRightDelim, kContext)) return false;
    if (!Enter()) return false;
    TreeState saved = BeginTree();
    Stop stop = Stop::kNone;
    auto root = ItemList(&stop);
    // Restored before the result is looked at, so failure and success leave the same state.
    EndTree(std::move(saved));
    Leave();
    if (!root) return false;
    if (stop != Stop::kEnd) {
      Error("unexpected {{else}} in define clause");
      return false;
    }
    AddTree(name, std::move(root));
    // AddTree returns nothing; a duplicate definition shows only in error_.
    return !Failed();
  }

  std::unique_ptr<ListNode> ItemList(Stop* stop) {
    // Reads nodes up to the {{end}} or {{else}} that closes the list, consumes it and tells which
    // it was through `stop`. The caller decides whether that one is allowed; running into the end
    // of the input is an error here.
    auto list = std::make_unique<ListNode>(PeekNonSpace().pos, PeekNonSpace().line);
    Gathered<NodePtr> nodes(node_stack_);
    while (PeekNonSpace().type != ItemType::kEof) {
      NodePtr n = TextOrAction(stop);
      // A null node can't serve as the test, because {{end}} and {{else}} also give null, with
      // `stop` set and no error.
      if (Failed()) return nullptr;
      if (*stop != Stop::kNone) {
        nodes.MoveTo(list->nodes);
        return list;
      }
      nodes.Add(std::move(n));
    }
    // Reported on the line where the input ends.
    return ErrorAt(items_.back().line, error_text::kUnexpectedEof);
  }

  NodePtr TextOrAction(Stop* stop) {
    const Item& it = NextNonSpace();
    switch (it.type) {
      case ItemType::kText:
        return std::make_unique<TextNode>(it.pos, it.line, it.val);
      case ItemType::kLeftDelim:
        return Action(stop);
      default:
        return Unexpected(it, "input");
    }
  }

  NodePtr Action(Stop* stop) {
    // Called with the left delimiter already read. Each branch consumes the right delimiter
    // itself, except for "{{else if".
    const Item& it = NextNonSpace();
    switch (it.type) {
      case ItemType::kBlock:
        return BlockControl(it);
      case ItemType::kBreak:
      case ItemType::kContinue:
        return LoopControl(it);
      case ItemType::kElse:
        // "{{else if" leaves the "if" to be read by the enclosing if.
        if (PeekNonSpace().type != ItemType::kIf && !Expect(ItemType::kRightDelim, "else")) return nullptr;
        *stop = Stop::kElse;
        return nullptr;
      case ItemType::kEnd:
        if (!Expect(ItemType::kRightDelim, "end")) return nullptr;
        *stop = Stop::kEnd;
        return nullptr;
      case ItemType::kIf:
        return Control<IfNode>(it, "if", true);
      case ItemType::kRange:
        return Control<RangeNode>(it, "range", false);
      case ItemType::kWith:
        return Control<WithNode>(it, "with", false);
      case ItemType::kTemplate:
        return TemplateControl();
      default:
        break;
    }
    // The item belongs to the expression, so it goes back for Pipeline to read as its first.
    Backup();
    const Item& first = PeekNonSpace();
    std::size_t pos = first.pos;
    int line = first.line;
    auto pipe = Pipeline("command", ItemType::kRightDelim);
    if (!pipe) return nullptr;
    return std::make_unique<ActionNode>(pos, line, std::move(pipe));
  }

  NodePtr LoopControl(const Item& it) {
    bool is_break = it.type == ItemType::kBreak;
    std::size_t pos = it.pos;
    int line = it.line;
    if (!Expect(ItemType::kRightDelim, is_break ? "{{break}}" : "{{continue}}")) return nullptr;
    // Tested after the delimiter, so a malformed {{break}} is reported as such first. The depth
    // counts the ranges open in the current tree only.
    if (range_depth_ == 0) return Error(is_break ? "{{break}} outside {{range}}" : "{{continue}} outside {{range}}");
    if (is_break) return std::make_unique<BreakNode>(pos, line);
    return std::make_unique<ContinueNode>(pos, line);
  }

  // Parses if, range and with alike: the pipeline, the body, then an optional else part, through
  // the closing {{end}}.
  template <class T>
  NodePtr Control(const Item& it, std::string_view context, bool allow_else_if) {
    auto node = std::make_unique<T>(it.pos, it.line);
    if (!Enter()) return nullptr;
    // Taken before the pipeline, so that what it declares is dropped with the structure. "{{if $x
    // := .A}}" takes vars_ from one name to two, and the resize at the end brings it back to one.
    std::size_t saved_vars = vars_.size();
    node->pipe = Pipeline(context, ItemType::kRightDelim);
    // Early returns skip the resize and Leave. That does no harm, as error_ is set by then and the
    // parse goes no further.
    if (!node->pipe) return nullptr;
    bool is_range = node->type == NodeType::kRange;
    if (is_range) ++range_depth_;
    Stop stop = Stop::kNone;
    node->list = ItemList(&stop);
    // Lowered before the else part is parsed, so a {{break}} in the {{else}} of a range belongs to
    // an outer range, or is an error if there is none.
    if (is_range) --range_depth_;
    if (!node->list) return nullptr;
    if (stop == Stop::kElse) {
      if (allow_else_if && Peek().type == ItemType::kIf) {
        // {{else if x}} is {{else}}{{if x}}...{{end}} sharing the outer {{end}}.
        const Item& if_item = Next();
        // In "{{if .A}}x{{else if .B}}y{{end}}" the outer else list holds one IfNode. The inner
        // call reads the only {{end}}, so the outer one must not look for another.
        node->else_list = std::make_unique<ListNode>(if_item.pos, if_item.line);
        NodePtr inner = Control<IfNode>(if_item, "if", true);
        if (!inner) return nullptr;
        node->else_list->nodes.push_back(std::move(inner));
      } else {
        // A range or with comes here for "{{else if" too, and ItemList then meets the bare keyword
        // and fails with "unexpected <if> in input".
        Stop end = Stop::kNone;
        node->else_list = ItemList(&end);
        if (!node->else_list) return nullptr;
        if (end != Stop::kEnd) return Error("expected end; found {{else}}");
      }
    }
    // Names declared in the body or the else part go here too, not only the pipeline's.
    vars_.resize(saved_vars);
    Leave();
    return node;
  }

  NodePtr TemplateControl() {
    constexpr std::string_view kContext = "template clause";
    std::string name;
    const Item& name_item = NextNonSpace();
    if (!ParseTemplateName(name_item, kContext, &name)) return nullptr;
    // Errors about the call (no such template) point at the name.
    auto node = std::make_unique<TemplateNode>(name_item.pos, name_item.line, std::move(name));
    // The argument is optional: for a bare {{template "x"}} `pipe` stays null.
    if (NextNonSpace().type != ItemType::kRightDelim) {
      Backup();
      node->pipe = Pipeline(kContext, ItemType::kRightDelim);
      if (!node->pipe) return nullptr;
    }
    return node;
  }

  NodePtr BlockControl(const Item& it) {
    constexpr std::string_view kContext = "block clause";
    std::string name;
    // A block is a definition and a call in one: the body is stored as a tree under the name, and
    // the node returned in its place calls that name.
    if (!ParseTemplateName(NextNonSpace(), kContext, &name)) return nullptr;
    auto node = std::make_unique<TemplateNode>(it.pos, it.line, name);
    // Parsed before BeginTree, so the argument can use the variables around the block, which the
    // body can't. It is required: {{block "b"}} fails with "missing value for block clause".
    node->pipe = Pipeline(kContext, ItemType::kRightDelim);
    if (!node->pipe) return nullptr;
    const int delim_line = LastLine();  // where an {{else}} in the block is reported
    if (!Enter()) return nullptr;
    TreeState saved = BeginTree();
    Stop stop = Stop::kNone;
    auto root = ItemList(&stop);
    EndTree(std::move(saved));
    Leave();
    if (!root) return nullptr;
    if (stop != Stop::kEnd) return ErrorAt(delim_line, "unexpected {{else}} in block clause");
    AddTree(name, std::move(root));
    if (Failed()) return nullptr;
    return node;
  }

  // ---- pipelines
  std::unique_ptr<PipeNode> Pipeline(std::string_view context, ItemType end) {
    // Reads optional declarations and then commands until `end`, which it consumes. For "$i, $e :=
    // .Rows" in a range, the comma adds $i and loops, the ":=" adds $e and leaves the loop, and
    // .Rows becomes the one command.
    const Item& first = PeekNonSpace();
    auto pipe = std::make_unique<PipeNode>(first.pos, first.line);
    // Declarations: "$x :=", "$x =", and in range "$i, $e :=".
    for (;;) {
      const Item& v = PeekNonSpace();
      if (v.type != ItemType::kVariable) break;
      NextNonSpace();
      const Item& after = Peek();
      const Item& next = PeekNonSpace();
      if (next.type == ItemType::kAssign || next.type == ItemType::kDeclare) {
        pipe->is_assign = next.type == ItemType::kAssign;
        NextNonSpace();
        AddDecl(*pipe, v);
        break;
      }
      if (next.type == ItemType::kOtherChar && next.val == ",") {
        NextNonSpace();
        AddDecl(*pipe, v);
        // The comma's variable is already counted, so a second comma brings the size to 2 and is
        // refused. Outside a range the first comma is.
        if (context == "range" && pipe->decl.size() < 2) {
          // A closing token is let through here to be reported later: "{{range $i,}}" leaves the
          // loop with no commands and fails with "missing value for range".
          ItemType t = PeekNonSpace().type;
          if (t == ItemType::kVariable || t == ItemType::kRightDelim || t == ItemType::kRightParen) continue;
          return Error("range can only initialize variables");
        }
        return Error("too many declarations in " + std::string(context));
      }
      // Not a declaration: the variable is the first operand. Looking past
      // it read the next token, whose line an error in the variable reports.
      (void)after;
      // Term compares addresses, so this marks this one occurrence and not others of the same
      // name. The loop below steps back over any spaces as well, since Command needs them to
      // separate operands.
      first_word_ = &v;
      first_word_next_line_ = next.line;
      while (&Peek() != &v) Backup();
      break;
    }
    Gathered<std::unique_ptr<CommandNode>> cmds(command_stack_);
    for (;;) {
      const Item& it = NextNonSpace();
      // Tested first, because which closing token is right depends on the caller. The wrong one,
      // such as "}}" inside an open parenthesis, ends in the default case as unexpected.
      if (it.type == end) {
        cmds.MoveTo(pipe->cmds);
        if (!CheckPipeline(*pipe, context)) return nullptr;
        return pipe;
      }
      switch (it.type) {
        case ItemType::kBool:
        case ItemType::kChar:
        case ItemType::kDot:
        case ItemType::kField:
        case ItemType::kIdentifier:
        case ItemType::kNumber:
        case ItemType::kNil:
        case ItemType::kRawString:
        case ItemType::kString:
        case ItemType::kVariable:
        case ItemType::kLeftParen: {
          Backup();
          auto cmd = Command();
          if (!cmd) return nullptr;
          cmds.Add(std::move(cmd));
          break;
        }
        default:
          return Unexpected(it, context);
      }
    }
  }

  void AddDecl(PipeNode& pipe, const Item& v) {
    auto var = std::make_unique<VariableNode>(v.pos, v.line);
    var->ident.emplace_back(v.val);
    pipe.decl.push_back(std::move(var));
    // Known from here on, so the pipeline's own value can already name it, as can what follows
    // until the enclosing structure or tree ends.
    vars_.emplace_back(v.val);
  }

  bool CheckPipeline(const PipeNode& pipe, std::string_view context) {
    if (pipe.cmds.empty()) {
      Error("missing value for " + std::string(context));
      return false;
    }
    // The first stage may be a plain constant; the later ones may not. "{{.A | 3}}" fails at index
    // 1, reported as stage 2. args[0] exists, since Command refuses to return an empty command.
    for (std::size_t i = 1; i < pipe.cmds.size(); ++i) {
      switch (pipe.cmds[i]->args[0]->type) {
        case NodeType::kBool:
        case NodeType::kDot:
        case NodeType::kNil:
        case NodeType::kNumber:
        case NodeType::kString:
          Error("non executable command in pipeline stage " + std::to_string(i + 1));
          return false;
        default:
          break;
      }
    }
    return true;
  }

  std::unique_ptr<CommandNode> Command() {
    // Gathers operands separated by spaces. It consumes a pipe that ends the command but puts back
    // a closing delimiter or parenthesis, which Pipeline has to judge.
    const Item& first = PeekNonSpace();
    auto cmd = std::make_unique<CommandNode>(first.pos, first.line);
    Gathered<NodePtr> args(node_stack_);
    for (;;) {
      PeekNonSpace();
      NodePtr operand = Operand();
      // Null without an error means that no operand starts here. In "{{.A }}" the space leads to a
      // second round, where Operand gives null and the delimiter read next ends the command.
      if (Failed()) return nullptr;
      if (operand) args.Add(std::move(operand));
      const Item& it = Next();
      if (it.type == ItemType::kSpace) continue;
      if (it.type == ItemType::kRightDelim || it.type == ItemType::kRightParen) {
        Backup();
      } else if (it.type != ItemType::kPipe) {
        // Operands that touch, such as a field directly followed by a string, end up here.
        return Unexpected(it, "operand");
      }
      break;
    }
    if (args.empty()) return Error("empty command");
    args.MoveTo(cmd->args);
    return cmd;
  }

  NodePtr Operand() {
    // Joins a term with the fields attached to it. ".A.B" becomes one FieldNode with two names and
    // "(.A).B" a ChainNode, while ".A .B" stays two operands, because the space stops the Peek
    // below.
    NodePtr node = Term();
    if (!node) return nullptr;
    if (Peek().type != ItemType::kField) return node;
    // The fields go straight into a field's or variable's names (reserved
    // by Term), else into the chain's.
    NodeVector<std::string> chained;
    NodeVector<std::string>* names = &chained;
    if (node->type == NodeType::kField) names = &node->As<FieldNode>().ident;
    if (node->type == NodeType::kVariable) names = &node->As<VariableNode>().ident;
    names->reserve(names->size() + FieldsAhead());
    std::size_t pos = Peek().pos;
    int line = Peek().line;
    while (Peek().type == ItemType::kField) {
      // A field without a name ends the input, which ends with it.
      if (Peek().val == ".") return Unexpected(Next(), "operand");
      // Drops the leading dot, so ".Name" is stored as "Name".
      names->emplace_back(Next().val.substr(1));
    }
    switch (node->type) {
      case NodeType::kField:
      case NodeType::kVariable:
        node->pos = pos;  // errors point at the fields of a field chain
        return node;
      // Constants, nil and the dot take no fields. What remains, such as a function name or a
      // parenthesized pipeline, is wrapped in a chain.
      case NodeType::kBool:
      case NodeType::kString:
      case NodeType::kNumber:
      case NodeType::kNil:
      case NodeType::kDot:
        // On the line of the token after the fields, which was read to end them.
        return ErrorAt(Peek().line, "unexpected . after term " + platform::Quote(NodeString(*node)));
      default: {
        auto chain = std::make_unique<ChainNode>(pos, line, std::move(node));
        chain->field = std::move(chained);
        return chain;
      }
    }
  }

  // How many field items follow the current one with no space between.
  std::size_t FieldsAhead() const {
    // Only looks, without moving the cursor; the count serves to reserve space for the names in
    // one go.
    std::size_t i = idx_;
    while (i < items_.size() && items_[i].type == ItemType::kField) ++i;
    return i - idx_;
  }

  NodePtr Term() {
    // Reads one operand without its trailing fields. An item that can't start one is put back and
    // gives null with no error, so that Command can decide what it means.
    const Item& it = NextNonSpace();
    switch (it.type) {
      case ItemType::kIdentifier: {
        auto id = std::make_unique<IdentifierNode>(it.pos, it.line, it.val);
        // Looked up before the builtins, so a function in `funcs` replaces a builtin of the same
        // name.
        if (auto f = funcs_.find(it.val); f != funcs_.end()) {
          // Points into the caller's map, so that entry must outlive any use of the node's `func`.
          id->func = &f->second;
        } else if (Builtin b = FindBuiltin(it.val); b != Builtin::kNone) {
          id->builtin = b;
        } else {
          return Error("function \"" + std::string(it.val) + "\" not defined");
        }
        return id;
      }
      case ItemType::kDot:
        return std::make_unique<DotNode>(it.pos, it.line);
      case ItemType::kNil:
        return std::make_unique<NilNode>(it.pos, it.line);
      case ItemType::kVariable: {
        bool known = false;
        for (const auto& v : vars_) known = known || v == it.val;
        if (!known) {
          std::string message = "undefined variable \"" + std::string(it.val) + "\"";
          if (&it == first_word_) return ErrorAt(first_word_next_line_, message);
          return Error(message);
        }
        auto var = std::make_unique<VariableNode>(it.pos, it.line);
        var->ident.reserve(1 + FieldsAhead());
        var->ident.emplace_back(it.val);
        return var;
      }
      case ItemType::kField: {
        auto field = std::make_unique<FieldNode>(it.pos, it.line);
        field->ident.reserve(1 + FieldsAhead());
        field->ident.emplace_back(it.val.substr(1));
        return field;
      }
      case ItemType::kBool:
        return std::make_unique<BoolNode>(it.pos, it.line, it.val == "true");
      case ItemType::kChar:
      case ItemType::kNumber: {
        auto [number, err] = ParseNumber(it.val, it.type == ItemType::kChar);
        if (err) return Error(err.Text());
        return std::make_unique<NumberNode>(it.pos, it.line, std::move(number));
      }
      case ItemType::kLeftParen: {
        if (!Enter()) return nullptr;
        // The closing parenthesis is the end token here, and the PipeNode itself serves as the
        // operand.
        auto pipe = Pipeline("parenthesized pipeline", ItemType::kRightParen);
        Leave();
        return pipe;
      }
      case ItemType::kString:
      case ItemType::kRawString: {
        auto [text, err] = UnquoteString(it.val);
        if (err) return Error(err.Text());
        // Keeps both the text as written in the source and its unquoted value.
        return std::make_unique<StringNode>(it.pos, it.line, std::string(it.val), std::move(text));
      }
      default:
        Backup();
        return nullptr;
    }
  }

  std::string name_;
  std::shared_ptr<const std::string> source_;
  const FuncMap& funcs_;
  std::vector<Item> items_;
  std::vector<NodePtr> node_stack_;  // see Gathered
  std::vector<std::unique_ptr<CommandNode>> command_stack_;
  // The next item to read, except at the end, where at_end_ says that the last one has been read
  // already.
  std::size_t idx_ = 0;
  bool at_end_ = false;
  TemplateError error_;
  // Every tree found so far, under its own name; the sorted order also fixes the order of the
  // result.
  std::map<std::string, std::unique_ptr<Tree>> trees_;
  std::vector<std::string_view> vars_{"$"};  // views into the source (or "$")
  // Ranges whose body is being parsed in the current tree; zero means {{break}} and {{continue}}
  // are refused.
  int range_depth_ = 0;
  int depth_ = 0;
  // The variable that began the last pipeline, and the line of the token
  // after it.
  const Item* first_word_ = nullptr;
  int first_word_next_line_ = 0;
};

}  // namespace

ParsedTemplates Parse(std::string_view name, std::string_view text, const FuncMap& funcs) {
  // Copies the text once into a string that the parser and all the trees then share.
  return Parse(name, std::make_shared<const std::string>(text), funcs);
}

ParsedTemplates Parse(std::string_view name, std::shared_ptr<const std::string> text, const FuncMap& funcs) {
  // The trees' nodes share one arena, closed before they are handed out.
  NodeArenaScope arena;
  // The Parser is a temporary that is destroyed at the end of this statement, before `arena`, so
  // nodes it still holds after a failure go while the scope is open.
  return Parser(name, std::move(text), funcs).Run();
}

}  // namespace htmltemplate
