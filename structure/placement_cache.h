// Remembered placements: where the walker's searches put a segment tag last
// time they started from the same node. The tree does not change during a walk,
// so the same search always gives the same answer, and a record repeats the
// same few shapes thousands of times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "structure/node.h"
#include "util/result.h"

namespace structure {

class PlacementCache {
 public:
  using Found = util::Result<const Node*>;

  PlacementCache() : slots_(new Slot[kSlots]) {}

  // from->FindLimit(upto, nullptr, tag, stop), answered from memory when
  // the same question was asked before. Tags and stops of more than eight
  // bytes are always searched.
  Found FindLimit(const Node* from, const Node* upto, std::string_view tag, std::string_view stop) {
    return Ask(false, from, upto, tag, stop);
  }
  // from->FindForward(tag), the same way.
  Found FindForward(const Node* from, std::string_view tag) { return Ask(true, from, nullptr, tag, {}); }

 private:
  Found Ask(bool forward, const Node* from, const Node* upto, std::string_view tag, std::string_view stop) {
    Text t, s;
    if (!Pack(tag, &t) || !Pack(stop, &s)) return Search(forward, from, upto, tag, stop);
    const std::uint64_t mix = t.bytes ^ (s.bytes * 31) ^ (reinterpret_cast<std::uintptr_t>(from) >> 3) ^
                              (reinterpret_cast<std::uintptr_t>(upto) << 9) ^ (t.size << 1) ^ (s.size << 5) ^
                              (forward ? 0x5bd1e995u : 0u);
    Slot& slot = slots_[(mix * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (slot.from == from && slot.upto == upto && slot.forward == forward && slot.tag == t && slot.stop == s) {
      return slot.found;
    }
    Found f = Search(forward, from, upto, tag, stop);
    slot = Slot{from, upto, forward, t, s, f};
    return f;
  }
  static Found Search(bool forward, const Node* from, const Node* upto, std::string_view tag,
                      std::string_view stop) {
    return forward ? from->FindForward(tag) : from->FindLimit(upto, nullptr, tag, stop);
  }

  // A text of at most eight bytes, held by value.
  struct Text {
    std::uint64_t bytes = 0;
    std::size_t size = 0;
    friend bool operator==(const Text&, const Text&) = default;
  };
  static bool Pack(std::string_view v, Text* out) {
    if (v.size() > sizeof out->bytes) return false;
    // A byte loop: a library copy of a variable length costs a call.
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < v.size(); ++i) bytes |= std::uint64_t{static_cast<unsigned char>(v[i])} << (8 * i);
    out->bytes = bytes;
    out->size = v.size();
    return true;
  }

  static constexpr int kBits = 9;
  static constexpr std::size_t kSlots = std::size_t{1} << kBits;
  struct Slot {
    const Node* from = nullptr;  // none: an empty slot
    const Node* upto = nullptr;
    bool forward = false;
    Text tag;
    Text stop;
    Found found;
  };
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace structure
