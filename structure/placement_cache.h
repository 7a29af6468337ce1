// The placement cache: remembered answers of the walker's two searches.
//
// Placing one segment asks the tree a question: FindLimit (from a node,
// bounded by a group node, for a tag, with a stop tag) or FindForward (from
// a node, for a tag). The tree does not change during a walk, so a question
// always has the same answer, and a record asks the same few questions
// thousands of times (each S11 group of a medication list repeats the shape
// of the one before). The cache keeps the last answer of each question.
//
// Question. Five parts: which search (forward or limit), the starting node,
// the bounding node (null for forward), the tag and the stop tag. Tags and
// stops of at most seven bytes are packed by value into a 64-bit word each,
// their length in it (TagKey of structure/same_tag.h); a question with a
// longer tag or stop is never cached and is searched every time.
//
// Hash. The parts are folded into one word: the packed tag, the packed stop
// times 31, the starting node's address shifted right by 3 (nodes are at
// least 8-byte aligned, so the low bits carry nothing), the bounding node's
// address shifted left by 9 and a constant for forward searches, all
// combined by xor. The word is multiplied
// by 2^64 / golden ratio (0x9E3779B97F4A7C15, Fibonacci hashing) and its top
// kBits (9) bits choose one of 512 slots.
//
// Slots. Direct-mapped, one question per slot: a slot holds the whole
// question and its answer, and a hit compares every part, so a collision
// only costs a search, never a wrong answer. A miss searches the tree and
// overwrites the slot. The answer is a node or an error (the walker's
// errors, compared by identity), stored as it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "structure/format_node.h"
#include "structure/same_tag.h"
#include "util/result.h"

namespace structure {

// One cache per walker; single-threaded.
class PlacementCache {
 public:
  using Found = util::Result<const FormatNode*>;

  PlacementCache() : slots_(new Slot[kSlots]) {}

  // from->FindLimit(upto, nullptr, tag, stop), answered from memory when
  // the same question was asked before. Tags and stops of more than seven
  // bytes are always searched.
  Found FindLimit(const FormatNode* from, const FormatNode* upto, std::string_view tag, std::string_view stop) {
    return Ask(false, from, upto, tag, TagKey(tag), stop, TagKey(stop));
  }
  // The same, with the tag and the stop already packed by TagKey.
  Found FindLimit(const FormatNode* from, const FormatNode* upto, std::string_view tag, std::uint64_t tag_key,
                  std::string_view stop, std::uint64_t stop_key) {
    return Ask(false, from, upto, tag, tag_key, stop, stop_key);
  }
  // from->FindForward(tag), the same way.
  Found FindForward(const FormatNode* from, std::string_view tag) {
    return Ask(true, from, nullptr, tag, TagKey(tag), {}, TagKey({}));
  }

 private:
  Found Ask(bool forward, const FormatNode* from, const FormatNode* upto, std::string_view tag, std::uint64_t t,
            std::string_view stop, std::uint64_t s) {
    if (t == 0 || s == 0) return Search(forward, from, upto, tag, stop);
    const std::uint64_t mix = t ^ (s * 31) ^ (reinterpret_cast<std::uintptr_t>(from) >> 3) ^
                              (reinterpret_cast<std::uintptr_t>(upto) << 9) ^ (forward ? 0x5bd1e995u : 0u);
    Slot& slot = slots_[(mix * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (slot.from == from && slot.upto == upto && slot.forward == forward && slot.tag == t && slot.stop == s) {
      return slot.found;
    }
    Found f = Search(forward, from, upto, tag, stop);
    slot = Slot{from, upto, forward, t, s, f};
    return f;
  }
  static Found Search(bool forward, const FormatNode* from, const FormatNode* upto, std::string_view tag,
                      std::string_view stop) {
    return forward ? from->FindForward(tag) : from->FindLimit(upto, nullptr, tag, stop);
  }
  static constexpr int kBits = 9;
  static constexpr std::size_t kSlots = std::size_t{1} << kBits;
  struct Slot {
    const FormatNode* from = nullptr;  // none: an empty slot
    const FormatNode* upto = nullptr;
    bool forward = false;
    std::uint64_t tag = 0;  // packed by TagKey
    std::uint64_t stop = 0;
    Found found;
  };
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace structure
