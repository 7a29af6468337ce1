// A list stored in fixed-size chunks: appending never moves the entries
// already in it, so their addresses stay valid, and it never holds an old and
// a new copy of the whole list at once, nor spare room beyond one chunk. For
// the Document's large lists of records, whose number is known only at the
// end of the message.
#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace document {

// An ordered list of T with the vector operations the Document's lists use:
// appending, indexing, random-access iteration, copying and comparison.
// Entries live in chunks of kChunk entries, each allocated whole when the
// first entry goes in; moving the list keeps every entry where it is.
template <class T, std::size_t kChunk = 256>
class ChunkedList {
  static_assert(kChunk > 0 && (kChunk & (kChunk - 1)) == 0, "chunks hold a power of two entries");

  template <bool kConst>
  class Iter;

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  ChunkedList() = default;
  ChunkedList(std::initializer_list<T> entries) {
    for (const T& e : entries) push_back(e);
  }
  // A copy holds its own chunks, each filled only as far as the entries go.
  ChunkedList(const ChunkedList& other) {
    for (const T& e : other) push_back(e);
  }
  ChunkedList& operator=(const ChunkedList& other) {
    if (this != &other) {
      ChunkedList copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  ChunkedList(ChunkedList&& other) noexcept : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {}
  ChunkedList& operator=(ChunkedList&& other) noexcept {
    if (this != &other) {
      chunks_ = std::move(other.chunks_);
      size_ = std::exchange(other.size_, 0);
      other.chunks_.clear();
    }
    return *this;
  }
  ~ChunkedList() = default;

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // The entry at position i < size().
  T& operator[](size_type i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_type i) const { return chunks_[i / kChunk][i % kChunk]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  // Appends an entry made from args and returns it; no entry already in the
  // list moves.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ % kChunk == 0) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunk);
    }
    ++size_;
    return chunks_.back().emplace_back(std::forward<Args>(args)...);
  }
  void push_back(const T& e) { emplace_back(e); }
  void push_back(T&& e) { emplace_back(std::move(e)); }

  void clear() {
    chunks_.clear();
    size_ = 0;
  }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  friend bool operator==(const ChunkedList& a, const ChunkedList& b) {
    if (a.size_ != b.size_) return false;
    for (size_type i = 0; i < a.size_; ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

 private:
  // A position in a list: random access by index, valid while the list has
  // that many entries.
  template <bool kConst>
  class Iter {
    using List = std::conditional_t<kConst, const ChunkedList, ChunkedList>;

   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<kConst, const T*, T*>;
    using reference = std::conditional_t<kConst, const T&, T&>;

    Iter() = default;
    Iter(List* list, size_type i) : list_(list), i_(i) {}
    // An iterator converts to the const iterator at the same position.
    template <bool kOther>
    requires(kConst && !kOther) Iter(const Iter<kOther>& o) : list_(o.list_), i_(o.i_) {}

    reference operator*() const { return (*list_)[i_]; }
    pointer operator->() const { return &(*list_)[i_]; }
    reference operator[](difference_type n) const { return (*list_)[Add(n)]; }

    Iter& operator++() {
      ++i_;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++i_;
      return was;
    }
    Iter& operator--() {
      --i_;
      return *this;
    }
    Iter operator--(int) {
      Iter was = *this;
      --i_;
      return was;
    }
    Iter& operator+=(difference_type n) {
      i_ = Add(n);
      return *this;
    }
    Iter& operator-=(difference_type n) {
      i_ = Add(-n);
      return *this;
    }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend std::strong_ordering operator<=>(const Iter& a, const Iter& b) { return a.i_ <=> b.i_; }

   private:
    template <bool>
    friend class Iter;
    size_type Add(difference_type n) const { return static_cast<size_type>(static_cast<difference_type>(i_) + n); }

    List* list_ = nullptr;
    size_type i_ = 0;
  };

  std::vector<std::vector<T>> chunks_;
  size_type size_ = 0;
};

}  // namespace document
