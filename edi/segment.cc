/*
 * Builds, copies, compares and prints segments kept as one flat block of counts, offset tables and
 * bytes. Construction from nested lists measures first, allocates once, then fills tables and
 * bytes in one pass. Reading goes the other way: the first-value table picks an element's slice of
 * the offset table, and neighbouring offsets bound each value. A segment without elements has no
 * block, so emptiness is tested before counts or tables are read.
 */
#include "edi/segment.h"

#include <atomic>
#include <cstring>

#include "platform/quote.h"
#include "util/unexpected.h"

// The poisoning interface, in AddressSanitizer builds only.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace edi {

// The result lies in 1 to 2^30 - 1, so it still fits 32 bits once shifted past the two state bits,
// and 0 stays free to mean that a thread has no tag yet.
std::uint32_t Segment::NewThreadTag() noexcept {
  static std::atomic<std::uint32_t> last{0};
  // Tags wrap after 2^30 - 1 threads; two running threads sharing one would
  // need that many started in between.
  return last.fetch_add(1, std::memory_order_relaxed) % ((std::uint32_t{1} << 30) - 1) + 1;
}

bool operator==(const DataElement& a, const DataElement& b) {
  if (a.n_ != b.n_) return false;
  for (std::size_t i = 0; i < a.n_; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

Segment::Segment(const Lists& elements) {
  if (elements.empty()) return;
  // For {{"AB"}, {"C", "D"}}, nv is 3 and nbytes 7; firsts becomes 0, 1, 3, offsets 0, 3, 5, 7,
  // and the bytes AB:C:D:.
  std::size_t nv = 0, nbytes = 0;
  for (const std::vector<std::string>& element : elements) {
    nv += element.size();
    for (const std::string& v : element) nbytes += v.size() + 1;
  }
  if (nbytes > UINT32_MAX || nv > UINT32_MAX) util::ThrowUnexpected("EDIFACT segment too long");
  Tables t;
  *this = Allocate(elements.size(), nv, nbytes, &t);
  std::uint32_t value = 0, at = 0;
  for (const std::vector<std::string>& element : elements) {
    *t.firsts++ = value;
    for (const std::string& v : element) {
      t.offsets[value++] = at;
      std::memcpy(t.bytes + at, v.data(), v.size());
      at += static_cast<std::uint32_t>(v.size());
      t.bytes[at++] = ':';
    }
  }
  *t.firsts = value;
  t.offsets[value] = at;
}

Segment::Segment(const Segment& other) {
  if (!other.data_) return;
  // Only the used part of the block: a reader's block may have slack.
  std::size_t words = BlockWords(other.size(), other.ValueCount(), other.offsets()[other.ValueCount()]);
  std::uint32_t* b = NewBlock(words);
  // Only the counts are taken over: the size and state words stay as NewBlock set them, so a copy
  // of a lent block is owned by its segment alone.
  b[0] = other.data_[0];
  b[1] = other.data_[1];
  std::memcpy(b + kHeaderWords, other.data_.get() + kHeaderWords, (words - kHeaderWords) * sizeof(std::uint32_t));
  data_.reset(b);
}

void Segment::PoisonBody([[maybe_unused]] std::uint32_t* block, [[maybe_unused]] bool poison) {
#if defined(ASAN_POISON_MEMORY_REGION)
  // The header stays accessible because the pool still reads the state and size of a dropped
  // block.
  std::uint32_t* body = block + kHeaderWords;
  std::size_t size = (block[kSizeWord] - kHeaderWords) * sizeof(std::uint32_t);
  if (poison) {
    ASAN_POISON_MEMORY_REGION(body, size);
  } else {
    ASAN_UNPOISON_MEMORY_REGION(body, size);
  }
#endif
}

Segment& Segment::operator=(const Segment& other) {
  // The copy is complete before the old block is released, so a failed allocation leaves this
  // segment unchanged.
  if (this != &other) *this = Segment(other);
  return *this;
}

DataElement Segment::Element(int x) const {
  if (x < 0 || static_cast<std::size_t>(x) >= size()) return {};
  const std::uint32_t* f = firsts();
  return edi::DataElement(bytes(), offsets() + f[x], f[x + 1] - f[x]);
}

bool operator==(const Segment& a, const Segment& b) {
  std::size_t ne = a.size();
  if (ne != b.size()) return false;
  if (ne == 0) return true;
  std::size_t nv = a.ValueCount();
  if (nv != b.ValueCount()) return false;
  // Both tables side by side, then each value: the bytes between values
  // may differ.
  if (std::memcmp(a.firsts(), b.firsts(), (ne + 1 + nv + 1) * sizeof(std::uint32_t)) != 0) return false;
  const std::uint32_t* off = a.offsets();
  for (std::size_t v = 0; v < nv; ++v) {
    // The tables matched, so a's offsets serve b too; the - 1 leaves out the byte after the value.
    if (std::memcmp(a.bytes() + off[v], b.bytes() + off[v], off[v + 1] - off[v] - 1) != 0) return false;
  }
  return true;
}

std::string Segment::String() const {
  std::string out;
  std::vector<std::string_view> values;
  for (std::size_t i = 0; i < size(); ++i) {
    if (i > 0) out.push_back(' ');
    edi::DataElement c = Element(static_cast<int>(i));
    values.assign(c.begin(), c.end());
    platform::QuoteList(values, &out);
  }
  return out;
}

}  // namespace edi
