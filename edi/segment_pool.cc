/*
 * Moving a pool hands over its ring and nulls the source's slots, so two pools never reclaim the
 * same block.
 */
#include "edi/segment_pool.h"

namespace edi {

SegmentPool::SegmentPool(SegmentPool&& other) noexcept : next_(other.next_) {
  std::copy(std::begin(other.slots_), std::end(other.slots_), std::begin(slots_));
  std::fill(std::begin(other.slots_), std::end(other.slots_), nullptr);
}

SegmentPool& SegmentPool::operator=(SegmentPool&& other) noexcept {
  if (this != &other) {
    // Overwriting the slots first would leak blocks already dropped.
    clear();
    std::copy(std::begin(other.slots_), std::end(other.slots_), std::begin(slots_));
    std::fill(std::begin(other.slots_), std::end(other.slots_), nullptr);
    next_ = other.next_;
  }
  return *this;
}

void SegmentPool::clear() {
  for (std::uint32_t*& slot : slots_) {
    // With 0 words any dropped block fits, so reclaim returns it for deletion here; null means its
    // holder now frees it.
    if (slot != nullptr && reclaim(slot, 0) != nullptr) delete[] slot;
    slot = nullptr;
  }
}

}  // namespace edi
