// Where parse-tree nodes live. A parse makes a thousand small nodes in one
// go, and the vectors inside them (children, commands, names), and they die
// together with their template: bumping through a few large blocks costs
// far less than a heap allocation each, and touches fewer pages.
//
// Ownership stays with the tree (std::unique_ptr<Node> and delete work as
// for any heap object): every node or vector storage remembers the arena it
// came from, and an arena's blocks are freed when the last of them is
// deleted, after the scope that opened it has closed. What is made while no
// scope is open on the thread comes from the heap.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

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

// An allocator for the vectors inside nodes (children, names): made while
// a scope is open, they share its arena as the nodes do, rather than each
// costing a heap allocation. A vector that grows later, after the scope,
// takes its new storage from the heap.
template <class T>
struct NodeAllocator {
  using value_type = T;
  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateNode(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeNode(p, n * sizeof(T)); }

  friend bool operator==(const NodeAllocator&, const NodeAllocator&) { return true; }
};

// A vector kept in a node.
template <class T>
using NodeVector = std::vector<T, NodeAllocator<T>>;

// A string kept in a node (a template's text between actions, a function's
// name): one too long to be held inline takes its bytes from the arena, as
// the vectors do.
using NodeText = std::basic_string<char, std::char_traits<char>, NodeAllocator<char>>;

}  // namespace htmltemplate
