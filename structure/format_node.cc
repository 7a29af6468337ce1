#include "structure/format_node.h"

namespace structure {

FormatNode::~FormatNode() {
  // Detach descendants into a work list so that destroying a deep tree never
  // recurses: each node popped has no children left when it is freed.
  std::vector<std::unique_ptr<FormatNode>> pending;
  pending.swap(children);
  while (!pending.empty()) {
    std::unique_ptr<FormatNode> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->children) pending.push_back(std::move(c));
    n->children.clear();
  }
}

void FormatNode::FixParents() {
  std::vector<FormatNode*> stack{this};
  while (!stack.empty()) {
    FormatNode* n = stack.back();
    stack.pop_back();
    // Pushed in reverse so that children are visited in document order.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
      (*it)->parent = n;
      stack.push_back(it->get());
    }
  }
}

FormatNode* FormatNode::AddChild(std::unique_ptr<FormatNode> child) {
  child->parent = this;
  children.push_back(std::move(child));
  return children.back().get();
}

std::string FormatNode::Path() const {
  // The names that contribute, bottom first; joined top first. Built once
  // rather than by prepending, which would be quadratic in the depth.
  std::vector<const std::string*> names;
  for (const FormatNode* n = this; n != nullptr; n = n->parent) {
    if (names.empty()) {
      if (!n->name.empty()) names.push_back(&n->name);
    } else if (n->parent != nullptr || !n->name.empty()) {
      names.push_back(&n->name);
    }
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) path.push_back('.');
    path += **it;
  }
  return path;
}

}  // namespace structure
