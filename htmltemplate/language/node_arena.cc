#include "htmltemplate/language/node_arena.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TRANSCARTA_NODE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TRANSCARTA_NODE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TRANSCARTA_NODE_POISON(p, n) ((void)(p), (void)(n))
#define TRANSCARTA_NODE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace htmltemplate {

namespace {

// Every node is preceded by its arena's address (null for the heap), in a
// header that keeps the node as aligned as operator new would.
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeader = kAlign;
static_assert(sizeof(NodeArena*) <= kHeader);

constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// A block: the previous block's address, then the nodes.
constexpr std::size_t kBlockSize = 32 * 1024;
constexpr std::size_t kBlockHeader = RoundUp(sizeof(void*));

}  // namespace

struct NodeArena {
  // Nodes alive, plus one while the scope is open. Only the opening thread
  // allocates, and only while the scope is open: it counts those in
  // `pending` and adds them to `live` when the scope closes; nodes may be
  // deleted on any thread after that.
  std::atomic<std::int64_t> live{1};
  std::int64_t pending = 0;
  char* next = nullptr;
  char* end = nullptr;
  void* last_block = nullptr;

  void* Allocate(std::size_t total) {
    if (static_cast<std::size_t>(end - next) < total) NewBlock(total);
    char* p = next;
    next += total;
    ++pending;
    TRANSCARTA_NODE_UNPOISON(p, total);
    return p;
  }

  void NewBlock(std::size_t total) {
    const std::size_t size = kBlockHeader + total > kBlockSize ? kBlockHeader + total : kBlockSize;
    char* block = static_cast<char*>(::operator new(size));
    *reinterpret_cast<void**>(block) = last_block;
    last_block = block;
    next = block + kBlockHeader;
    end = block + size;
    TRANSCARTA_NODE_POISON(next, size - kBlockHeader);
  }

  ~NodeArena() {
    for (void* block = last_block; block != nullptr;) {
      // The block's size is not kept; ASan forgets the poison when it is freed.
      void* previous = *static_cast<void**>(block);
      ::operator delete(block);
      block = previous;
    }
  }

  // Drops `n` from the count of live nodes; frees the arena at zero.
  void Release(std::int64_t n) {
    if (live.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
  }
};

namespace {

// The arena of the scope open on this thread, or null.
thread_local NodeArena* open_arena = nullptr;

}  // namespace

NodeArenaScope::NodeArenaScope() : arena_(open_arena == nullptr ? new NodeArena : nullptr) {
  if (arena_ != nullptr) open_arena = arena_;
}

NodeArenaScope::~NodeArenaScope() {
  if (arena_ == nullptr) return;
  open_arena = nullptr;
  // The nodes made (less those deleted) join the count, and the scope's own
  // hold ends.
  arena_->Release(1 - arena_->pending);
}

void* AllocateNode(std::size_t size) {
  const std::size_t total = kHeader + RoundUp(size);
  NodeArena* arena = open_arena;
  char* block =
      arena != nullptr ? static_cast<char*>(arena->Allocate(total)) : static_cast<char*>(::operator new(total));
  *reinterpret_cast<NodeArena**>(block) = arena;
  return block + kHeader;
}

void FreeNode(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kHeader;
  NodeArena* arena = *reinterpret_cast<NodeArena**>(block);
  if (arena == nullptr) {
    ::operator delete(block);
    return;
  }
  TRANSCARTA_NODE_POISON(block, kHeader + RoundUp(size));
  if (arena == open_arena) {
    --arena->pending;  // made and deleted while the scope is still open
    return;
  }
  arena->Release(1);
}

}  // namespace htmltemplate
