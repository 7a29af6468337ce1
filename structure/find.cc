// The searches by which the walker places a segment in the tree.
#include "structure/errors.h"
#include "structure/format_node.h"
#include "structure/same_tag.h"

namespace structure {

using Found = util::Result<const FormatNode*>;

Found FormatNode::FindChild(const FormatNode* upto, const FormatNode* start, std::string_view name,
                            std::string_view stop) const {
  bool ahead = start == nullptr;
  for (const auto& child : children) {
    const FormatNode* c = child.get();
    if (upto != nullptr && c == upto) return {nullptr, ErrGroupEnds};
    if (c == start) {
      ahead = true;
      continue;
    }
    // Children before start were passed when their own segments were placed:
    // they are neither matched nor reported again.
    if (!ahead) continue;
    if (SameTag(c->name, name)) return {c, util::Error()};
    if (c->mandatory) return {nullptr, ErrSkippedMandatoryNode};
    if (SameTag(c->name, stop)) return {nullptr, ErrGroupEnds};
  }
  return {nullptr, ErrNotFound};
}

Found FormatNode::FindForward(std::string_view name) const {
  if (SameTag(this->name, name)) return {this, util::Error()};
  Found f = FindChild(nullptr, nullptr, name, "");
  if (f.value != nullptr || f.err != ErrNotFound) return f;
  if (parent != nullptr) return parent->FindLimit(nullptr, this, name, "");
  return {nullptr, ErrNotFound};
}

Found FormatNode::FindLimit(const FormatNode* upto, const FormatNode* from, std::string_view name,
                            std::string_view stop) const {
  // The climb is a loop, so that a deep tree cannot exhaust the stack.
  for (const FormatNode* s = this;; from = s, s = s->parent) {
    Found f = s->FindChild(upto, from, name, stop);
    if (f.value != nullptr || f.err != ErrNotFound) return f;
    if (s == upto) return {nullptr, ErrGroupEnds};
    if (SameTag(s->name, name)) return {s, util::Error()};
    if (s->parent == nullptr) return {nullptr, ErrNotFound};
  }
}

}  // namespace structure
