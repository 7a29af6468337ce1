// Where parse-tree nodes live. A parse makes a thousand small nodes in one
// go, and they die together with their template: bumping through a few
// large blocks costs far less than a heap allocation each, and touches fewer
// pages.
//
// Ownership stays with the tree (std::unique_ptr<Node> and delete work as
// for any heap object): every node remembers the arena it came from, and an
// arena's blocks are freed when its last node is deleted, after the scope
// that opened it has closed. Nodes made while no scope is open on the thread
// (the escape pass's new nodes, copies) come from the heap.
#pragma once

#include <cstddef>

namespace htmltemplate {

struct NodeArena;

// Opens an arena for the nodes made on this thread until it is destroyed.
// Scopes do not nest: an inner scope uses the outer one's arena.
class NodeArenaScope {
 public:
  NodeArenaScope();
  ~NodeArenaScope();
  NodeArenaScope(const NodeArenaScope&) = delete;
  NodeArenaScope& operator=(const NodeArenaScope&) = delete;

 private:
  NodeArena* arena_;  // null for an inner scope
};

// Memory for a node of `size` bytes: from the thread's open arena, or the heap.
void* AllocateNode(std::size_t size);
// Gives back what AllocateNode gave for a node of `size` bytes.
void FreeNode(void* p, std::size_t size) noexcept;

}  // namespace htmltemplate
