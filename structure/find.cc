// The searches by which the walker places a segment in the tree.
#include "structure/errors.h"
#include "structure/same_tag.h"
#include "structure/node.h"

namespace structure {

using Found = std::pair<const Node*, util::Error>;

Found Node::FindChild(const Node* upto, const Node* start, std::string_view name,
                         std::string_view stop) const {
  bool ahead = start == nullptr;
  for (const auto& child : Children) {
    const Node* c = child.get();
    if (upto != nullptr && c == upto) return {nullptr, ErrGroupEnds};
    if (c == start) {
      ahead = true;
      continue;
    }
    // Children before start were passed when their own segments were placed:
    // they are neither matched nor reported again.
    if (!ahead) continue;
    if (SameTag(c->Name, name)) return {c, util::Error()};
    if (c->Mandatory) return {nullptr, ErrSkippedMandatoryNode};
    if (SameTag(c->Name, stop)) return {nullptr, ErrGroupEnds};
  }
  return {nullptr, ErrNotFound};
}

Found Node::FindForward(std::string_view name) const {
  if (SameTag(Name, name)) return {this, util::Error()};
  Found f = FindChild(nullptr, nullptr, name, "");
  if (f.first != nullptr || f.second != ErrNotFound) return f;
  if (Parent != nullptr) return Parent->FindLimit(nullptr, this, name, "");
  return {nullptr, ErrNotFound};
}

Found Node::FindLimit(const Node* upto, const Node* from, std::string_view name,
                         std::string_view stop) const {
  // The climb is a loop, so that a deep tree cannot exhaust the stack.
  for (const Node* s = this;; from = s, s = s->Parent) {
    Found f = s->FindChild(upto, from, name, stop);
    if (f.first != nullptr || f.second != ErrNotFound) return f;
    if (s == upto) return {nullptr, ErrGroupEnds};
    if (SameTag(s->Name, name)) return {s, util::Error()};
    if (s->Parent == nullptr) return {nullptr, ErrNotFound};
  }
}

}  // namespace structure
