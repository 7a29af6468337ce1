#include "structure/node.h"

namespace structure {

Node::~Node() {
  // Detach descendants into a work list so that destroying a deep tree never
  // recurses: each node popped has no children left when it is freed.
  std::vector<std::unique_ptr<Node>> pending;
  pending.swap(children);
  while (!pending.empty()) {
    std::unique_ptr<Node> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->children) pending.push_back(std::move(c));
    n->children.clear();
  }
}

void Node::FixParents() {
  std::vector<Node*> stack{this};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // Pushed in reverse so that children are visited in document order.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
      (*it)->parent = n;
      stack.push_back(it->get());
    }
  }
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  child->parent = this;
  children.push_back(std::move(child));
  return children.back().get();
}

std::string Node::Path() const {
  // The names that contribute, bottom first; joined top first. Built once
  // rather than by prepending, which would be quadratic in the depth.
  std::vector<const std::string*> names;
  for (const Node* n = this; n != nullptr; n = n->parent) {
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
