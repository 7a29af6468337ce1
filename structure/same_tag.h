// Equality of segment tags and node names, which are a few bytes long: a
// byte loop beats a call of the library's memcmp there, and the walker
// compares tags for every segment it places.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace structure {

// True when a and b hold the same bytes.
inline bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A tag of up to seven bytes as one number: its bytes, and its length plus
// one in the top byte; 0 for a longer tag. Two tags are the same when their
// keys are, and (for keys of 0) their bytes too. The walker packs each
// segment's tag once, for its placement and for its group.
inline std::uint64_t TagKey(std::string_view tag) {
  const std::size_t n = tag.size();
  if (n > 7) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(tag.data());
  std::uint64_t key = std::uint64_t{n + 1} << 56;
  // Byte i goes to bits 8i..8i+7, read in overlapping pieces of fixed size
  // (the same byte lands twice in the same place): no loop over the length.
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, b, 4);
    std::memcpy(&tail, b + n - 4, 4);
    if constexpr (std::endian::native == std::endian::big) {
      head = __builtin_bswap32(head);
      tail = __builtin_bswap32(tail);
    }
    key |= head | std::uint64_t{tail} << (8 * (n - 4));
  } else if (n > 0) {
    key |= b[0] | std::uint64_t{b[n / 2]} << (8 * (n / 2)) | std::uint64_t{b[n - 1]} << (8 * (n - 1));
  }
  return key;
}

// SameTag for two tags with their keys (TagKey of each): the keys decide,
// but for tags too long to pack.
inline bool SameTag(std::uint64_t a_key, std::string_view a, std::uint64_t b_key, std::string_view b) {
  return a_key == b_key && (a_key != 0 || SameTag(a, b));
}

}  // namespace structure
