// Byte replacement tables: the inner loop shared by the escapers that map
// single ASCII bytes to fixed texts.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace htmltemplate {

// The replacement texts, held in the table rather than pointed to: pointers
// would put the tables among the data the loader relocates, and so writes and
// copies, at every start-up of a position-independent program.
class ByteReplacements {
 public:
  static constexpr size_t kLongest = 8;

  constexpr std::string_view operator[](size_t b) const { return {text_[b].data(), size_[b]}; }

  constexpr void Set(unsigned char b, std::string_view r) {
    // Not a constant expression when a replacement is too long, so such a
    // table does not compile.
    if (r.size() > kLongest) throw "replacement longer than ByteReplacements::kLongest";
    for (size_t i = 0; i < r.size(); ++i) text_[b][i] = r[i];
    size_[b] = static_cast<unsigned char>(r.size());
  }

 private:
  std::array<std::array<char, kLongest>, 256> text_{};
  std::array<unsigned char, 256> size_{};
};

// Replacement text per byte value; empty means the byte is kept.
struct ByteTable {
  ByteReplacements repl{};
  // 1 where repl[b] is not empty: kept apart so that the scan touches 256
  // bytes.
  std::array<unsigned char, 256> special{};
};

// A table from (byte, replacement) pairs.
constexpr ByteTable MakeByteTable(std::initializer_list<std::pair<unsigned char, std::string_view>> entries) {
  ByteTable t{};
  for (const auto& [b, r] : entries) {
    t.repl.Set(b, r);
    t.special[b] = 1;
  }
  return t;
}

// The offset of the first byte of s at or after i that t replaces, or s.size().
inline size_t NextSpecial(std::string_view s, size_t i, const ByteTable& t) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  // Four bytes per step: most text has long runs that need nothing.
  while (i + 4 <= n && (t.special[p[i]] | t.special[p[i + 1]] | t.special[p[i + 2]] | t.special[p[i + 3]]) == 0) i += 4;
  while (i < n && !t.special[p[i]]) ++i;
  return i;
}

// Appends s to out with every byte that has a replacement in t replaced;
// runs of kept bytes are copied in one go.
inline void ReplaceBytes(std::string_view s, const ByteTable& t, std::string* out) {
  size_t written = 0;
  for (size_t i = NextSpecial(s, 0, t); i < s.size(); i = NextSpecial(s, i + 1, t)) {
    out->append(s.data() + written, i - written);
    out->append(t.repl[static_cast<unsigned char>(s[i])]);
    written = i + 1;
  }
  out->append(s.data() + written, s.size() - written);
}

}  // namespace htmltemplate
