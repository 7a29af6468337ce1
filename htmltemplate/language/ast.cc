/*
 * Implements what the tree types do beyond holding data: deep copies, positions for error texts,
 * the emptiness test, the set of named trees, and writing nodes back as source. Copying recurses
 * through the virtual Clone, or a typed variant where the parent stores a concrete node type.
 * Writing recurses from NodeString through Write, which switches on the node type and appends to
 * one shared string.
 */
#include "htmltemplate/language/ast.h"

#include <algorithm>

#include "platform/quote.h"

namespace htmltemplate {

// Owned children cannot be copied as pointers, so each is cloned; none may be null. Copying the
// Node base keeps pos and line, so errors in a clone still point at the original place.
ListNode::ListNode(const ListNode& o) : Node(o) {
  nodes.reserve(o.nodes.size());
  for (const auto& n : o.nodes) nodes.push_back(n->Clone());
}

CommandNode::CommandNode(const CommandNode& o) : Node(o) {
  args.reserve(o.args.size());
  for (const auto& n : o.args) args.push_back(n->Clone());
}

// The typed clones keep the element types of decl and cmds, which a plain Clone would lose by
// returning a Node pointer.
PipeNode::PipeNode(const PipeNode& o) : Node(o), is_assign(o.is_assign) {
  decl.reserve(o.decl.size());
  for (const auto& v : o.decl) decl.push_back(v->CloneVariable());
  cmds.reserve(o.cmds.size());
  for (const auto& c : o.cmds) cmds.push_back(c->CloneCommand());
}

BranchNode::BranchNode(const BranchNode& o)
    : Node(o),
      pipe(o.pipe ? o.pipe->ClonePipe() : nullptr),
      list(o.list ? o.list->CloneList() : nullptr),
      else_list(o.else_list ? o.else_list->CloneList() : nullptr) {}

// Sharing the source is enough, since the cloned nodes keep their offsets into it.
Tree::Tree(const Tree& o)
    : name(o.name), parse_name(o.parse_name), root(o.root ? o.root->CloneList() : nullptr), source(o.source) {}

// The line is counted from the source, not taken from n.line. For the source "ab\ncd" and offset
// 4, the newline is at 2, so the column is 4 - 2 - 1 = 1 and the line is 2.
TemplatePosition Tree::PositionOf(const Node& n) const {
  std::string_view text = source ? std::string_view(*source) : std::string_view();
  std::size_t pos = std::min(n.pos, text.size());
  std::string_view before = text.substr(0, pos);
  std::size_t nl = before.rfind('\n');
  std::size_t col = nl == std::string_view::npos ? pos : pos - nl - 1;
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  return {parse_name, static_cast<int>(line), static_cast<int>(col)};
}

bool IsEmptyTree(const Node* n) {
  if (n == nullptr) return true;
  switch (n->type) {
    case NodeType::kList:
      for (const auto& c : n->As<ListNode>().nodes)
        if (!IsEmptyTree(c.get())) return false;
      return true;
    case NodeType::kText:
      return n->As<TextNode>().text.find_first_not_of(" \t\r\n") == std::string::npos;
    case NodeType::kComment:
      return true;
    // Any other node counts as content, even an if whose branches are both empty.
    default:
      return false;
  }
}

Tree* TemplateSet::Find(std::string_view name) {
  auto it = trees_.find(name);
  return it == trees_.end() ? nullptr : it->second.get();
}

const Tree* TemplateSet::Find(std::string_view name) const {
  auto it = trees_.find(name);
  return it == trees_.end() ? nullptr : it->second.get();
}

// The tree must not be null. Replacing destroys the old tree, so pointers to it from an earlier
// Find become invalid.
Tree* TemplateSet::Add(std::unique_ptr<Tree> tree) {
  // Taken before the move, which leaves tree empty.
  Tree* raw = tree.get();
  auto it = trees_.find(raw->name);
  if (it == trees_.end()) {
    trees_.emplace(raw->name, std::move(tree));
  } else {
    it->second = std::move(tree);
  }
  return raw;
}

namespace {

// Fields get a dot before every part, {"a", "b"} giving .a.b; variables only between parts, {"$x",
// "a"} giving $x.a.
void Join(std::span<const std::string> parts, bool leading_dot, std::string* out) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (leading_dot || i > 0) *out += '.';
    *out += parts[i];
  }
}

void Write(const Node& n, std::string* out);

void WriteList(const ListNode* l, std::string* out) {
  if (l == nullptr) return;
  for (const auto& c : l->nodes) Write(*c, out);
}

// An else-if comes out in its nested form, an else holding a complete if, so two ends close it.
void WriteBranch(const BranchNode& b, std::string_view keyword, std::string* out) {
  *out += "{{";
  *out += keyword;
  *out += ' ';
  Write(*b.pipe, out);
  *out += "}}";
  WriteList(b.list.get(), out);
  if (b.else_list) {
    *out += "{{else}}";
    WriteList(b.else_list.get(), out);
  }
  *out += "{{end}}";
}

void Write(const Node& n, std::string* out) {
  // There is no default, so a node type without a case here would silently write nothing.
  switch (n.type) {
    case NodeType::kList:
      WriteList(&n.As<ListNode>(), out);
      break;
    case NodeType::kText:
      *out += n.As<TextNode>().text;
      break;
    case NodeType::kComment:
      *out += "{{";
      *out += n.As<CommentNode>().text;
      *out += "}}";
      break;
    case NodeType::kAction:
      *out += "{{";
      Write(*n.As<ActionNode>().pipe, out);
      *out += "}}";
      break;
    // Writes no braces or parentheses of its own; the callers add what their place needs.
    case NodeType::kPipeline: {
      const auto& p = n.As<PipeNode>();
      for (std::size_t i = 0; i < p.decl.size(); ++i) {
        if (i > 0) *out += ", ";
        Write(*p.decl[i], out);
      }
      if (!p.decl.empty()) *out += p.is_assign ? " = " : " := ";
      for (std::size_t i = 0; i < p.cmds.size(); ++i) {
        if (i > 0) *out += " | ";
        Write(*p.cmds[i], out);
      }
      break;
    }
    case NodeType::kCommand: {
      const auto& c = n.As<CommandNode>();
      for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (i > 0) *out += ' ';
        // A nested pipeline needs parentheses to stay one argument: without them, its words would
        // read as further arguments of this command.
        if (c.args[i]->type == NodeType::kPipeline) {
          *out += '(';
          Write(*c.args[i], out);
          *out += ')';
        } else {
          Write(*c.args[i], out);
        }
      }
      break;
    }
    case NodeType::kField:
      Join(n.As<FieldNode>().ident, true, out);
      break;
    case NodeType::kVariable:
      Join(n.As<VariableNode>().ident, false, out);
      break;
    case NodeType::kChain: {
      const auto& c = n.As<ChainNode>();
      // The parentheses keep the fields on the whole result: (print .a).b would otherwise turn
      // into print .a.b, which reads b from .a.
      if (c.node->type == NodeType::kPipeline) {
        *out += '(';
        Write(*c.node, out);
        *out += ')';
      } else {
        Write(*c.node, out);
      }
      Join(c.field, true, out);
      break;
    }
    case NodeType::kIdentifier:
      *out += n.As<IdentifierNode>().ident;
      break;
    case NodeType::kDot:
      *out += '.';
      break;
    case NodeType::kNil:
      *out += "nil";
      break;
    case NodeType::kBool:
      *out += n.As<BoolNode>().value ? "true" : "false";
      break;
    case NodeType::kNumber:
      *out += n.As<NumberNode>().text;
      break;
    case NodeType::kString:
      *out += n.As<StringNode>().quoted;
      break;
    case NodeType::kIf:
      WriteBranch(n.As<BranchNode>(), "if", out);
      break;
    case NodeType::kRange:
      WriteBranch(n.As<BranchNode>(), "range", out);
      break;
    case NodeType::kWith:
      WriteBranch(n.As<BranchNode>(), "with", out);
      break;
    case NodeType::kTemplate: {
      const auto& t = n.As<TemplateNode>();
      *out += "{{template ";
      // The name is stored without quotes, unlike a StringNode's text as written, so it is quoted
      // again here.
      platform::QuoteTo(t.name, out);
      if (t.pipe) {
        *out += ' ';
        Write(*t.pipe, out);
      }
      *out += "}}";
      break;
    }
    case NodeType::kBreak:
      *out += "{{break}}";
      break;
    case NodeType::kContinue:
      *out += "{{continue}}";
      break;
  }
}

}  // namespace

std::string NodeString(const Node& n) {
  std::string out;
  Write(n, &out);
  return out;
}

}  // namespace htmltemplate
