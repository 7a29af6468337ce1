#include "structure/node.h"

namespace structure {

Node::~Node() {
  // Detach descendants into a work list so that destroying a deep tree never
  // recurses: each node popped has no children left when it is freed.
  std::vector<std::unique_ptr<Node>> pending;
  pending.swap(Children);
  while (!pending.empty()) {
    std::unique_ptr<Node> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->Children) pending.push_back(std::move(c));
    n->Children.clear();
  }
}

void Node::FixParents() {
  std::vector<Node*> stack{this};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // Pushed in reverse so that children are visited in document order.
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) {
      (*it)->Parent = n;
      stack.push_back(it->get());
    }
  }
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  child->Parent = this;
  Children.push_back(std::move(child));
  return Children.back().get();
}

std::string Node::Path() const {
  // The names that contribute, bottom first; joined top first. Built once
  // rather than by prepending, which would be quadratic in the depth.
  std::vector<const std::string*> names;
  for (const Node* n = this; n != nullptr; n = n->Parent) {
    if (names.empty()) {
      if (!n->Name.empty()) names.push_back(&n->Name);
    } else if (n->Parent != nullptr || !n->Name.empty()) {
      names.push_back(&n->Name);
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
