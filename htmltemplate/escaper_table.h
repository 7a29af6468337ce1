// Byte replacement tables: the inner loop shared by the escapers that map
// single ASCII bytes to fixed texts.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace htmltemplate {

// Replacement text per byte value; empty means the byte is kept.
using ByteTable = std::array<std::string_view, 256>;

// A table from (byte, replacement) pairs.
constexpr ByteTable MakeByteTable(std::initializer_list<std::pair<unsigned char, std::string_view>> entries) {
  ByteTable t{};
  for (const auto& [b, r] : entries) t[b] = r;
  return t;
}

// Appends s to out with every byte that has a replacement in t replaced;
// runs of kept bytes are copied in one go.
inline void ReplaceBytes(std::string_view s, const ByteTable& t, std::string* out) {
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    std::string_view r = t[static_cast<unsigned char>(s[i])];
    if (r.empty()) continue;
    out->append(s.data() + written, i - written);
    out->append(r);
    written = i + 1;
  }
  out->append(s.data() + written, s.size() - written);
}

}  // namespace htmltemplate
