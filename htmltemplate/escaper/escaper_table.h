// Byte replacement tables: the inner loop shared by the escapers that map
// single ASCII bytes to fixed texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace htmltemplate {

// The replacement text per byte value, read as repl[b]; empty means the byte
// is kept. The texts lie back to back in the table itself, found by offset
// and length: a table of views would hold pointers, which the loader would
// relocate at every start, copying the table's pages.
class ReplacementTexts {
 public:
  constexpr std::string_view operator[](std::size_t b) const { return {text_.data() + offset_[b], size_[b]}; }

  // Sets the text of byte b; the table's capacity is checked while compiling.
  constexpr void Set(unsigned char b, std::string_view r) {
    if (r.size() > 255 || used_ + r.size() > text_.size()) throw "replacement texts exceed the table";
    offset_[b] = static_cast<std::uint16_t>(used_);
    size_[b] = static_cast<std::uint8_t>(r.size());
    for (char c : r) text_[used_++] = c;
  }

 private:
  std::array<std::uint16_t, 256> offset_{};
  std::array<std::uint8_t, 256> size_{};
  std::array<char, 1024> text_{};
  std::size_t used_ = 0;
};

struct ByteTable {
  ReplacementTexts repl{};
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
