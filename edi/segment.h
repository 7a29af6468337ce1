// The values that carry one EDIFACT segment through the program.
//
// A segment is stored flat, in one heap block: a small header, the offset
// tables, then all values back to back, each followed by one byte that is not
// part of it (so that the reader can copy a segment's bytes, separators and
// all, in one piece). Building one costs a single
// allocation and freeing it a single release, however many elements and
// values it has; a Segment object is one pointer. The reader lends blocks
// from a pool (edi/segment_pool.h): dropping such a segment hands its block
// back instead of freeing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace edi {

class SegmentReader;
class SegmentBuilder;
class SegmentPool;

// True in AddressSanitizer builds: the bytes of a block handed back to the
// reader's pool are then poisoned until the block is used again, so that a
// view into a dropped segment is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoisonDroppedBlocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoisonDroppedBlocks = true;
#else
inline constexpr bool kPoisonDroppedBlocks = false;
#endif
#else
inline constexpr bool kPoisonDroppedBlocks = false;
#endif

// A view of one data element: the values of its components, in order (one
// for a simple data element). Valid while the Segment it came from is alive
// and unchanged.
class DataElement {
 public:
  // Iterates the values as views.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;

    iterator() = default;
    std::string_view operator*() const { return {bytes_ + off_[0], off_[1] - off_[0] - 1}; }
    iterator& operator++() {
      ++off_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++off_;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.off_ == b.off_; }

   private:
    friend class DataElement;
    iterator(const char* bytes, const std::uint32_t* off) : bytes_(bytes), off_(off) {}
    const char* bytes_ = nullptr;
    const std::uint32_t* off_ = nullptr;
  };

  // The empty list.
  DataElement() = default;

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  // Value i; i must be below size().
  std::string_view operator[](std::size_t i) const { return {bytes_ + off_[i], off_[i + 1] - off_[i] - 1}; }
  iterator begin() const { return {bytes_, off_}; }
  iterator end() const { return {bytes_, off_ + n_}; }

  // Same values in the same order.
  friend bool operator==(const DataElement& a, const DataElement& b);

 private:
  friend class Segment;
  // off holds n + 1 entries: the start of each value, then the end of the
  // last; each value ends one byte before the next starts.
  DataElement(const char* bytes, const std::uint32_t* off, std::size_t n) : bytes_(bytes), off_(off), n_(n) {}
  const char* bytes_ = nullptr;
  const std::uint32_t* off_ = nullptr;
  std::size_t n_ = 0;
};

// One segment: an ordered list of data elements, each an ordered list of
// component values. Element 0 holds the tag as its value 0. Values are byte texts as the
// reader stored them (release characters removed, converted to UTF-8 or left
// as input bytes). Copyable (a deep copy) and cheaply movable; a moved-from
// segment is empty.
class Segment {
 public:
  // Nested lists of texts: one list of values per element.
  using Lists = std::vector<std::vector<std::string>>;

  // The segment without elements.
  Segment() = default;
  // The segment holding exactly these elements and values (an element may
  // have no values). Meant for building segments by hand, as in tests;
  // implicit, so that a braced list of lists reads as a segment.
  Segment(const Lists& elements);  // NOLINT(google-explicit-constructor)
  Segment(const Segment& other);
  Segment& operator=(const Segment& other);
  Segment(Segment&&) noexcept = default;
  Segment& operator=(Segment&&) noexcept = default;

  // The value of component y of data element x; the empty text when either
  // is negative or out of range.
  std::string_view Value(int x, int y) const;
  // Data element x; one without components when x is negative or out of range.
  edi::DataElement Element(int x) const;
  // The segment's tag (element 0, value 0), possibly empty.
  std::string_view Tag() const { return Value(0, 0); }
  // The number of elements.
  std::size_t size() const { return data_ ? data_[0] : 0; }
  bool empty() const { return size() == 0; }
  // Diagnostics form: each element as a %q-quoted list of texts, joined by spaces.
  std::string String() const;

  // Same elements holding the same values.
  friend bool operator==(const Segment& a, const Segment& b);

 private:
  friend class SegmentReader;
  friend class SegmentBuilder;
  friend class SegmentPool;

  // The block, in 32-bit words: [0] the element count ne, [1] the value
  // count nv, [2] the block's size in words, [3] whether the reader's pool
  // shares it (BlockState), then ne + 1 entries giving each element's first
  // value number (the last is nv), then nv + 1 entries giving each value's
  // first byte (the last is the byte count), then the bytes: value v is the
  // bytes from its first to one before the next value's first. Null for no
  // elements.
  static constexpr std::size_t kHeaderWords = 4;
  static constexpr std::size_t kSizeWord = 2;
  static constexpr std::size_t kStateWord = 3;
  // Who frees a block. Changed only atomically, so that a segment may be
  // dropped on any thread. The low two bits hold the state; a lent block
  // also carries, above them, the ThreadTag of the thread that lent it.
  enum BlockState : std::uint32_t {
    kOwned = 0,    // the segment holding it
    kLent = 1,     // the segment holding it, unless the pool takes it back first
    kDropped = 2,  // the pool: its segment is gone
  };
  static constexpr std::uint32_t kStateMask = 3;
  static constexpr int kTagShift = 2;
  // The state word of a block lent on the calling thread.
  static std::uint32_t LentHere() noexcept { return kLent | ThreadTag() << kTagShift; }
  // A number for the calling thread, below 2^30 and never 0, the same on
  // every call there and different from every other running thread's.
  static std::uint32_t ThreadTag() noexcept {
    thread_local std::uint32_t tag = 0;
    if (tag == 0) [[unlikely]]
      tag = NewThreadTag();
    return tag;
  }
  static std::uint32_t NewThreadTag() noexcept;
  std::size_t ValueCount() const { return data_[1]; }
  const std::uint32_t* firsts() const { return data_.get() + kHeaderWords; }
  const std::uint32_t* offsets() const { return firsts() + data_[0] + 1; }
  const char* bytes() const { return reinterpret_cast<const char*>(offsets() + ValueCount() + 1); }
  // Words a block needs for ne elements, nv values and nbytes bytes.
  static std::size_t BlockWords(std::size_t ne, std::size_t nv, std::size_t nbytes) {
    return kHeaderWords + ne + 1 + nv + 1 + (nbytes + 3) / 4;
  }

  // Frees a block, or hands it back to the pool that lent it.
  struct BlockDeleter {
    void operator()(std::uint32_t* block) const noexcept;
  };
  // Poisons (or unpoisons) a block's words past the header, under
  // AddressSanitizer; does nothing otherwise.
  static void PoisonBody(std::uint32_t* block, bool poison);

  // A new block of the given size, owned by the segment it will be placed in.
  static std::uint32_t* NewBlock(std::size_t words) {
    std::uint32_t* b = new std::uint32_t[words];
    b[kSizeWord] = static_cast<std::uint32_t>(words);
    b[kStateWord] = kOwned;
    return b;
  }
  // The tables of a block being filled.
  struct Tables {
    std::uint32_t* firsts;
    std::uint32_t* offsets;
    char* bytes;
  };
  // Makes the segment for ne > 0 elements and nv values in block, which holds
  // at least BlockWords(ne, nv, bytes to come) words: sets the counts and
  // leaves the tables and bytes to the caller, who writes through *out.
  static Segment Place(std::uint32_t* block, std::size_t ne, std::size_t nv, Tables* out);
  // Place in a new block with room for at most nbytes bytes (the values'
  // bytes and one more per value).
  static Segment Allocate(std::size_t ne, std::size_t nv, std::size_t nbytes, Tables* out) {
    return Place(NewBlock(BlockWords(ne, nv, nbytes)), ne, nv, out);
  }

  std::unique_ptr<std::uint32_t[], BlockDeleter> data_;
};

// Inline: every field extractor reads through Value, and the reader makes
// every segment through Place.
inline std::string_view Segment::Value(int x, int y) const {
  if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= size()) return {};
  const std::uint32_t* f = firsts();
  if (static_cast<std::size_t>(y) >= f[x + 1] - f[x]) return {};
  std::uint32_t v = f[x] + static_cast<std::uint32_t>(y);
  const std::uint32_t* off = offsets();
  return {bytes() + off[v], off[v + 1] - off[v] - 1};
}

inline Segment Segment::Place(std::uint32_t* block, std::size_t ne, std::size_t nv, Tables* out) {
  Segment s;
  // The tables and bytes are left uninitialised: the caller writes them all.
  s.data_.reset(block);
  block[0] = static_cast<std::uint32_t>(ne);
  block[1] = static_cast<std::uint32_t>(nv);
  out->firsts = block + kHeaderWords;
  out->offsets = out->firsts + ne + 1;
  out->bytes = reinterpret_cast<char*>(out->offsets + nv + 1);
  return s;
}

inline void Segment::BlockDeleter::operator()(std::uint32_t* block) const noexcept {
  // A lent block goes back to its pool, unless the pool gave it up first.
  // Poisoned before it is handed back: once handed back, the pool may reuse
  // it at once.
  const std::uint32_t state = __atomic_load_n(block + kStateWord, __ATOMIC_RELAXED);
  if ((state & kStateMask) == kLent) {
    if constexpr (kPoisonDroppedBlocks) PoisonBody(block, true);
    // Dropped on the thread that lent it, where the pool gives blocks up:
    // nothing can change the state between the load and this store, so the
    // exchange, a full barrier, is not needed.
    if (state == LentHere()) {
      __atomic_store_n(block + kStateWord, kDropped, __ATOMIC_RELEASE);
      return;
    }
    if (__atomic_exchange_n(block + kStateWord, kDropped, __ATOMIC_ACQ_REL) == state) return;
    if constexpr (kPoisonDroppedBlocks) PoisonBody(block, false);
  }
  delete[] block;
}

}  // namespace edi
