// The structure description tree: one node per segment tag or group marker.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace structure {

// One node of the tree. A node is a segment group when a caller asks the
// walker for it by name: the group is the node and everything beneath it.
// Nodes are owned by their parent's children list (the root by its loader);
// addresses are stable, so parent links stay valid. Not copyable.
struct FormatNode {
  FormatNode* parent = nullptr;                       // the enclosing node; none for the root
  std::string name;                                   // the tag it matches, byte for byte
  bool mandatory = false;                             // the walk must not pass over it
  std::vector<std::unique_ptr<FormatNode>> children;  // in message order

  FormatNode() = default;
  explicit FormatNode(std::string name, bool mandatory = false) : name(std::move(name)), mandatory(mandatory) {}
  FormatNode(const FormatNode&) = delete;
  FormatNode& operator=(const FormatNode&) = delete;
  // Destroys the subtree without recursion, whatever its depth.
  ~FormatNode();

  // Sets every descendant's parent to the node whose children holds it
  // (depth first, in document order). Iterative: any depth is safe.
  void FixParents();
  // Sets child's parent to this node and appends it to children; returns it.
  FormatNode* AddChild(std::unique_ptr<FormatNode> child);
  // The node's name.
  const std::string& String() const { return name; }
  // The dotted path from the root, e.g. "$.S01.NAD"; a node with an empty
  // name at the bottom contributes nothing.
  std::string Path() const;

  // Searches the direct children, in order, for one named name that comes
  // after start (any child when start is null). Ends with ErrGroupEnds at
  // upto; with ErrSkippedMandatoryNode at a mandatory child, and with
  // ErrGroupEnds at a child named stop, passed over ahead of start (children
  // before start are not tested). ErrNotFound after the last child.
  util::Result<const FormatNode*> FindChild(const FormatNode* upto, const FormatNode* start, std::string_view name,
                                            std::string_view stop) const;
  // This node when named name; else its children; else climbs towards the
  // root through FindLimit (no upto, empty stop). ErrNotFound at the root.
  util::Result<const FormatNode*> FindForward(std::string_view name) const;
  // The children after from; else ErrGroupEnds when this node is upto; else
  // this node when named name; else the same on the parent with from = this.
  // ErrNotFound past the root.
  util::Result<const FormatNode*> FindLimit(const FormatNode* upto, const FormatNode* from, std::string_view name,
                                            std::string_view stop) const;
};

}  // namespace structure
