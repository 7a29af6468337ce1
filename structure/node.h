// The structure description tree: one node per segment tag or group marker.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/error.h"

namespace structure {

// One node of the tree. A node is a segment group when a caller asks the
// walker for it by name: the group is the node and everything beneath it.
// Nodes are owned by their parent's Children list (the root by its loader);
// addresses are stable, so Parent links stay valid. Not copyable.
struct Node {
  Node* Parent = nullptr;            // the enclosing node; none for the root
  std::string Name;                     // the tag it matches, byte for byte
  std::string Description;              // kept, never consulted
  bool Mandatory = false;               // the walk must not pass over it
  std::vector<nlohmann::json> Components;  // kept as read, never consulted
  std::vector<std::unique_ptr<Node>> Children;  // in message order

  Node() = default;
  explicit Node(std::string name, bool mandatory = false) : Name(std::move(name)), Mandatory(mandatory) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Destroys the subtree without recursion, whatever its depth.
  ~Node();

  // Sets every descendant's Parent to the node whose Children holds it (depth
  // first, in document order). Iterative: any depth is safe.
  void FixParents();
  // Sets child's Parent to this node and appends it to Children; returns it.
  Node* AddChild(std::unique_ptr<Node> child);
  // The node's Name.
  const std::string& String() const { return Name; }
  // The dotted path from the root, e.g. "$.S01.NAD"; a node with an empty
  // name at the bottom contributes nothing.
  std::string Path() const;

  // Searches the direct children, in order, for one named name that comes
  // after start (any child when start is null). Ends with ErrGroupEnds at
  // upto; with ErrSkippedMandatoryNode at a mandatory child, and with
  // ErrGroupEnds at a child named stop, passed over ahead of start (children
  // before start are not tested). ErrNotFound after the last child.
  std::pair<const Node*, util::Error> FindChild(const Node* upto, const Node* start, std::string_view name,
                                                   std::string_view stop) const;
  // This node when named name; else its children; else climbs towards the
  // root through FindLimit (no upto, empty stop). ErrNotFound at the root.
  std::pair<const Node*, util::Error> FindForward(std::string_view name) const;
  // The children after from; else ErrGroupEnds when this node is upto; else
  // this node when named name; else the same on the parent with from = this.
  // ErrNotFound past the root.
  std::pair<const Node*, util::Error> FindLimit(const Node* upto, const Node* from, std::string_view name,
                                                   std::string_view stop) const;
};

}  // namespace structure
