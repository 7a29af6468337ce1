#include "htmltemplate/language/independence.h"

namespace htmltemplate {
namespace {

// `nested`: n lies inside a range that r's body holds, whose {{break}}s end
// that range, not r.
bool Independent(const Node* n, bool nested) {
  if (n == nullptr) return true;
  switch (n->type) {
    case NodeType::kList:
      for (const auto& child : n->As<ListNode>().nodes) {
        if (!Independent(child.get(), nested)) return false;
      }
      return true;
    case NodeType::kAction:
      return Independent(n->As<ActionNode>().pipe.get(), nested);
    case NodeType::kPipeline: {
      const auto& pipe = n->As<PipeNode>();
      if (pipe.is_assign && !pipe.decl.empty()) return false;
      for (const auto& cmd : pipe.cmds) {
        if (!Independent(cmd.get(), nested)) return false;
      }
      return true;
    }
    case NodeType::kCommand:
      for (const auto& arg : n->As<CommandNode>().args) {
        if (!Independent(arg.get(), nested)) return false;
      }
      return true;
    case NodeType::kChain:
      return Independent(n->As<ChainNode>().node.get(), nested);
    case NodeType::kIf:
    case NodeType::kWith: {
      const auto& b = static_cast<const BranchNode&>(*n);
      return Independent(b.pipe.get(), nested) && Independent(b.list.get(), nested) &&
             Independent(b.else_list.get(), nested);
    }
    case NodeType::kRange: {
      // The else branch runs outside the nested loop: a break there ends
      // the loop around it.
      const auto& b = static_cast<const BranchNode&>(*n);
      return Independent(b.pipe.get(), nested) && Independent(b.list.get(), true) &&
             Independent(b.else_list.get(), nested);
    }
    case NodeType::kTemplate:
      return Independent(n->As<TemplateNode>().pipe.get(), nested);
    case NodeType::kBreak:
      return nested;
    default:
      return true;
  }
}

}  // namespace

bool IterationsIndependent(const RangeNode& r) { return Independent(r.list.get(), false); }

}  // namespace htmltemplate
