#include "deconstruct/text_arena.h"

#include <cstdint>
#include <cstring>
#include <ostream>

namespace deconstruct {

// Each byte adds seven bits, lowest first, until one has its top bit clear: 0xAC 0x02 gives 44 +
// (2 << 7) = 300, and the text starts right after.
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
    // The strict bound leaves the last one to eight bytes for the load below: 20 bytes load at 0
    // and 8, then at 12.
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

}  // namespace

Text TextArena::Add(std::string_view s) {
  if (s.empty()) return {};
  if (s.size() > kShort) return Text(Store(s));
  if (slots_.empty()) slots_.assign(1024, nullptr);
  const size_t hash = HashOf(s);
  const unsigned char** slot = Slot(s, hash);
  if (*slot != nullptr) return Text(*slot);
  const unsigned char* p = Store(s);
  // At most half the slots are filled, so a probe in Slot meets a null and ends. The 513th text in
  // 1024 slots triggers Grow; at kMaxSlots further texts are stored but not recorded.
  if ((used_ + 1) * 2 <= slots_.size()) {
    *slot = p;
    ++used_;
  } else if (slots_.size() < kMaxSlots) {
    // Grow replaces slots_, so the slot found earlier is stale and has to be looked up again.
    Grow();
    *Slot(s, hash) = p;
    ++used_;
  }
  return Text(p);
}

const unsigned char** TextArena::Slot(std::string_view s, size_t hash) {
  // The mask works as a modulus only because the slot count is a power of two: 1024, then doubled.
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const unsigned char*& slot = slots_[i];
    if (slot == nullptr || Text(slot).view() == s) return &slot;
  }
}

void TextArena::Grow() {
  std::vector<const unsigned char*> old(slots_.size() * 2, nullptr);
  old.swap(slots_);
  for (const unsigned char* p : old) {
    if (p != nullptr) *Slot(Text(p).view(), HashOf(Text(p).view())) = p;
  }
}

void TextArena::Adopt(TextArena&& other) {
  if (&other == this) return;
  blocks_.reserve(blocks_.size() + other.blocks_.size());
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  reserved_ += other.reserved_;
  // This clears at_ and left_ too; otherwise other would go on writing into a block this arena now
  // owns.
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
    // Short texts, the ones looked up, have blocks of their own, so that
    // they lie close together for the lookups that compare them.
    const bool short_text = s.size() <= kShort;
    Open& open = short_text ? short_ : long_;
    if (need > open.left) {
      const size_t block = short_text ? kShortBlock : kBlock;
      blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[block]));
      reserved_ += block;
      open.at = blocks_.back().get();
      open.left = block;
    }
    at = open.at;
    open.at += need;
    open.left -= need;
  }
  std::memcpy(at, head, head_size);
  std::memcpy(at + head_size, s.data(), s.size());
  return at;
}

}  // namespace deconstruct
