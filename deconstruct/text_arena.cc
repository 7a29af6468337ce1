#include "deconstruct/text_arena.h"

#include <cstring>
#include <ostream>

namespace deconstruct {

std::string_view Text::view() const {
  if (p_ == nullptr) return {};
  const unsigned char* p = p_;
  size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = *p++;
    n |= static_cast<size_t>(b & 0x7f) << shift;
    if ((b & 0x80) == 0) break;
  }
  return {reinterpret_cast<const char*>(p), n};
}

void PrintTo(const Text& t, std::ostream* os) { *os << '"' << t.view() << '"'; }

Text TextArena::Add(std::string_view s) {
  if (s.empty()) return {};
  unsigned char head[10];
  size_t head_size = 0;
  for (size_t n = s.size();; n >>= 7) {
    const auto digit = static_cast<unsigned char>(n & 0x7f);
    if (n < 0x80) {
      head[head_size++] = digit;
      break;
    }
    head[head_size++] = digit | 0x80;
  }
  const size_t need = head_size + s.size();
  unsigned char* at;
  if (need > kBlock / 4) {
    // A large text has a block of its own; the current block stays open.
    blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[need]));
    reserved_ += need;
    at = blocks_.back().get();
  } else {
    if (need > left_) {
      blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[kBlock]));
      reserved_ += kBlock;
      at_ = blocks_.back().get();
      left_ = kBlock;
    }
    at = at_;
    at_ += need;
    left_ -= need;
  }
  std::memcpy(at, head, head_size);
  std::memcpy(at + head_size, s.data(), s.size());
  return Text(at);
}

}  // namespace deconstruct
