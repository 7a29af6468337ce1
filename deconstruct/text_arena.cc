#include "deconstruct/text_arena.h"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace deconstruct {

std::string_view Text::LongView() const {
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

namespace {

size_t HashOf(std::string_view s) {
  // Eight bytes at a time: the texts looked up are short, and many. The
  // last piece is read whole, overlapping the one before, and a short text
  // in at most two overlapping loads, so that no load has a variable size.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = s.data();
  const size_t n = s.size();
  auto load64 = [](const char* q) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    return w;
  };
  auto load32 = [](const char* q) {
    uint32_t w;
    std::memcpy(&w, q, 4);
    return uint64_t{w};
  };
  uint64_t h = n * kMul;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) h = (h ^ load64(p + i)) * kMul;
    h = (h ^ load64(p + n - 8)) * kMul;
  } else if (n >= 4) {
    h = (h ^ (load32(p) | load32(p + n - 4) << 32)) * kMul;
  } else if (n > 0) {
    const auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    h = (h ^ (byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16)) * kMul;
  }
  // Every input bit reaches the low bits, which pick the slot.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

// Whether the n bytes at a and b are the same, for the short texts of the
// lookup table: in loads of fixed size, the last one overlapping the one
// before, in place of a call for a few bytes.
bool SameShortBytes(const char* a, const char* b, size_t n) {
  auto load64 = [](const char* q) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    return w;
  };
  auto load32 = [](const char* q) {
    uint32_t w;
    std::memcpy(&w, q, 4);
    return w;
  };
  if (n >= 8) {
    uint64_t diff = load64(a + n - 8) ^ load64(b + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8) diff |= load64(a + i) ^ load64(b + i);
    return diff == 0;
  }
  if (n >= 4) return ((load32(a) ^ load32(b)) | (load32(a + n - 4) ^ load32(b + n - 4))) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

Text TextArena::Add(std::string_view s) {
  if (s.empty()) return {};
  if (s.size() > kShort) return Text(Store(s));
  if (slots_.empty()) {
    slots_.assign(1024, nullptr);
    hashes_.assign(1024, 0);
  }
  const size_t hash = HashOf(s);
  size_t slot = Slot(s, hash);
  if (slots_[slot] != nullptr) return Text(slots_[slot]);
  const unsigned char* p = Store(s);
  if ((used_ + 1) * 2 > slots_.size()) {
    if (slots_.size() >= kMaxSlots) return Text(p);  // the table is full: kept, not looked up
    Grow();
    slot = Slot(s, hash);
  }
  slots_[slot] = p;
  hashes_[slot] = static_cast<uint32_t>(hash);
  ++used_;
  return Text(p);
}

size_t TextArena::Slot(std::string_view s, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto h = static_cast<uint32_t>(hash);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const unsigned char* held = slots_[i];
    if (held == nullptr) return i;
    // A short text's length is its first byte.
    static_assert(kShort < 0x80);
    if (hashes_[i] == h && held[0] == s.size() &&
        SameShortBytes(reinterpret_cast<const char*>(held + 1), s.data(), s.size()))
      return i;
  }
}

void TextArena::Grow() {
  std::vector<const unsigned char*> old(slots_.size() * 2, nullptr);
  std::vector<uint32_t> old_hashes(slots_.size() * 2, 0);
  old.swap(slots_);
  old_hashes.swap(hashes_);
  // The slot index comes from the hash's low bits, which the kept 32 bits
  // hold while the table has at most 2^32 slots.
  static_assert(kMaxSlots <= (size_t{1} << 32));
  const size_t mask = slots_.size() - 1;
  for (size_t k = 0; k < old.size(); ++k) {
    if (old[k] == nullptr) continue;
    size_t i = old_hashes[k] & mask;
    while (slots_[i] != nullptr) i = (i + 1) & mask;
    slots_[i] = old[k];
    hashes_[i] = old_hashes[k];
  }
}

void TextArena::Adopt(TextArena&& other) {
  if (&other == this) return;
  blocks_.reserve(blocks_.size() + other.blocks_.size());
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  reserved_ += other.reserved_;
  other = TextArena();
}

const unsigned char* TextArena::Store(std::string_view s) {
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
  return at;
}

}  // namespace deconstruct
