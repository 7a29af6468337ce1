// Texts of the records kept in one arena: the arena owns the bytes, and a
// record holds each text as an 8-byte reference into it.
//
// The rule for records: every text field of the Document and its records is
// a Text of the Document's arena, whether it is read straight from the
// interchange or built from it. A text built by joining or formatting is
// built in a std::string, which owns it while it grows, and kept with Add
// once it is whole; a record made from other records shares their Texts.
// Texts that no record keeps (text forms returned to a caller, warning
// lines) stay std::string.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace deconstruct {

class TextArena;

// A text held by a TextArena: a reference that is as cheap to copy as a
// pointer and valid as long as its arena. The default is the empty text,
// which refers to no arena. Compares by content.
class Text {
 public:
  Text() = default;

  // A text known when the program is built, held in static storage:
  // StaticText("CCYYMMDD") makes its bytes, StaticText::text() the text.
  template <size_t N>
  struct StaticText {
    static_assert(N >= 2 && N - 1 < 0x80, "a static text is one to 127 bytes");
    unsigned char bytes[N];  // the length (one byte), then the text
    constexpr explicit StaticText(const char (&s)[N]) : bytes{} {
      bytes[0] = static_cast<unsigned char>(N - 1);
      for (size_t i = 0; i + 1 < N; ++i) bytes[i + 1] = static_cast<unsigned char>(s[i]);
    }
    constexpr Text text() const { return Text(bytes); }
  };

  std::string_view view() const {
    if (p_ == nullptr) return {};
    // Nearly every text is shorter than 128 bytes: a length of one byte.
    if (p_[0] < 0x80) return {reinterpret_cast<const char*>(p_ + 1), p_[0]};
    return LongView();
  }
  operator std::string_view() const { return view(); }  // NOLINT: a text reads as a view
  bool empty() const { return p_ == nullptr; }
  size_t size() const { return view().size(); }

  friend bool operator==(const Text& a, const Text& b) { return a.p_ == b.p_ || a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
  // For test failure messages.
  friend void PrintTo(const Text& t, std::ostream* os);

 private:
  friend class TextArena;
  constexpr explicit Text(const unsigned char* p) : p_(p) {}
  std::string_view LongView() const;
  // The text's length (a base-128 number, low digits first, each byte but
  // the last with its top bit set), then its bytes; null for the empty text.
  const unsigned char* p_ = nullptr;
};

// Owner of texts. Texts are never freed nor moved before the arena is
// destroyed; moving the arena keeps every Text valid. Not copyable. Short
// texts are kept once: adding a short text the arena already holds gives
// the held one (records repeat names, codes, dates and quantities).
class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // A copy of s kept in the arena; the empty text for an empty s.
  Text Add(std::string_view s);

  // Takes over the bytes of other, which is left empty: every Text of other
  // refers into this arena from now on. Short texts of other are not looked
  // up again, so a later Add may keep a second copy of one.
  void Adopt(TextArena&& other);

  // Bytes taken from the system for texts.
  size_t Reserved() const { return reserved_; }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  // Blocks for short texts: small, so that an arena that holds few (one
  // piece's, on a worker) leaves little of its last one unused.
  static constexpr size_t kShortBlock = 16 * 1024;
  // Texts of up to this many bytes are looked up before they are added.
  static constexpr size_t kShort = 40;
  // The lookup table stops growing at this many slots (half of them used).
  static constexpr size_t kMaxSlots = size_t{1} << 17;

  // Copies s, with its length before it, into the blocks.
  const unsigned char* Store(std::string_view s);
  // The slot for s in slots_: the one holding s, or the empty one where it
  // would go.
  const unsigned char** Slot(std::string_view s, size_t hash);
  void Grow();

  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::vector<const unsigned char*> slots_;  // the short texts held, by hash; null when free
  size_t used_ = 0;
  // The block being filled, for short texts and for the others.
  struct Open {
    unsigned char* at = nullptr;
    size_t left = 0;
  };
  Open short_;
  Open long_;
  size_t reserved_ = 0;
};

}  // namespace deconstruct

// An arena text is a "string" to templates, value printing and JSON.
template <>
struct platform::Describe<deconstruct::Text> {
  static const platform::Type* Get() { return &platform::kStringType; }
  static platform::Value ValueOf(const deconstruct::Text& t) { return platform::Value::String(t.view()); }
};
