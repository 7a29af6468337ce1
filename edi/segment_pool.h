// Recycles the blocks of the segments a reader hands out. Each new segment's
// block is lent: the pool keeps a reference to it in one of a ring of slots.
// When the ring comes round to that slot again, a block whose segment has
// been dropped meanwhile is taken back and used for the next segment; a
// block still held is given up to its holder, who frees it as usual. So a
// consumer that drops its segments soon (one at a time, or a group of them
// once the group is done) allocates almost nothing, and one that keeps them
// pays one atomic exchange per segment. A segment dropped on the thread that
// lent it hands its block back by a plain store (the pool, on that same
// thread, cannot be giving the block up meanwhile); one dropped on another
// thread, by an atomic exchange.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "edi/segment.h"

namespace edi {

// Movable, not copyable. Blocks it holds are freed when it goes; segments it
// lent stay valid. Not thread-safe itself, and kept on one thread while
// segments it lent there may be dropped there; its segments may be dropped
// on any thread.
class SegmentPool {
 public:
  SegmentPool() = default;
  SegmentPool(SegmentPool&& other) noexcept;
  SegmentPool& operator=(SegmentPool&& other) noexcept;
  SegmentPool(const SegmentPool&) = delete;
  SegmentPool& operator=(const SegmentPool&) = delete;
  ~SegmentPool() { clear(); }

  // As Segment::Allocate: a segment for ne > 0 elements, nv values and at
  // most nbytes bytes, tables and bytes left for the caller to write through
  // *out; its block comes from the ring when one fits.
  Segment Allocate(std::size_t ne, std::size_t nv, std::size_t nbytes, Segment::Tables* out);

  // Slots in the ring: how many segments a consumer may hold before their
  // blocks stop coming back.
  static constexpr std::size_t kSlots = 32;
  // Blocks are made at least this large (in words), so that one taken back
  // fits most segments, and are lent only up to the largest size, so that
  // the blocks waiting in the ring stay small.
  static constexpr std::size_t kMinWords = 64;
  static constexpr std::size_t kMaxWords = 2048;

 private:
  // The block in a slot when it has been dropped and holds at least words
  // words; otherwise null, the block given up or freed.
  static std::uint32_t* reclaim(std::uint32_t* block, std::size_t words);
  // Gives up every block still held and frees those dropped.
  void clear();

  std::uint32_t* slots_[kSlots] = {};
  std::size_t next_ = 0;
};

inline Segment SegmentPool::Allocate(std::size_t ne, std::size_t nv, std::size_t nbytes, Segment::Tables* out) {
  std::size_t words = Segment::BlockWords(ne, nv, nbytes);
  std::uint32_t*& slot = slots_[next_];
  next_ = next_ + 1 == kSlots ? 0 : next_ + 1;
  std::uint32_t* block = slot != nullptr ? reclaim(slot, words) : nullptr;
  if (block == nullptr) block = Segment::NewBlock(std::max(words, kMinWords));
  if (block[Segment::kSizeWord] <= kMaxWords) {
    __atomic_store_n(block + Segment::kStateWord, Segment::LentHere(), __ATOMIC_RELAXED);
    slot = block;
  } else {
    __atomic_store_n(block + Segment::kStateWord, Segment::kOwned, __ATOMIC_RELAXED);
    slot = nullptr;
  }
  return Segment::Place(block, ne, nv, out);
}

inline std::uint32_t* SegmentPool::reclaim(std::uint32_t* block, std::size_t words) {
  std::uint32_t* state = block + Segment::kStateWord;
  // Acquire: the dropping holder's last use of the block comes first.
  std::uint32_t was = __atomic_load_n(state, __ATOMIC_ACQUIRE);
  if ((was & Segment::kStateMask) == Segment::kLent)
    was = __atomic_exchange_n(state, Segment::kOwned, __ATOMIC_ACQ_REL);
  if ((was & Segment::kStateMask) == Segment::kLent) return nullptr;  // still held: now its holder's alone
  if constexpr (kPoisonDroppedBlocks) Segment::PoisonBody(block, false);
  if (block[Segment::kSizeWord] >= words) return block;
  delete[] block;
  return nullptr;
}

}  // namespace edi
