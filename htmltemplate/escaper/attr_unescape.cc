#include "htmltemplate/escaper/attr_unescape.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

struct NamedRefSource {
  std::string_view name;
  char32_t first;
  char32_t second;  // 0: a single code point
};

// Read only while compiling, to build kNamedRefs: a table of views would
// hold a pointer per name, which the loader relocates (and so copies the
// table's pages) at every start.
constexpr NamedRefSource kNamedRefSource[] = {
#include "htmltemplate/escaper/attr_entities.inc"
};

constexpr std::size_t kNamedRefCount = std::size(kNamedRefSource);
constexpr std::size_t kNameBytes = [] {
  std::size_t n = 0;
  for (const NamedRefSource& r : kNamedRefSource) n += r.name.size();
  return n;
}();

struct NamedRef {
  std::uint16_t offset;  // of the name in NamedRefTable::names
  std::uint8_t size;
  char32_t first;
  char32_t second;  // 0: a single code point
};
static_assert(kNameBytes <= UINT16_MAX);

// The names back to back, and each reference with its name's place: no
// pointers, so the table stays in the program's read-only pages.
struct NamedRefTable {
  char names[kNameBytes];
  NamedRef refs[kNamedRefCount];

  constexpr std::string_view Name(const NamedRef& r) const { return {names + r.offset, r.size}; }
};

constexpr NamedRefTable kNamedRefs = [] {
  NamedRefTable t{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kNamedRefCount; ++i) {
    const NamedRefSource& r = kNamedRefSource[i];
    for (std::size_t k = 0; k < r.name.size(); ++k) t.names[at + k] = r.name[k];
    t.refs[i] = {static_cast<std::uint16_t>(at), static_cast<std::uint8_t>(r.name.size()), r.first, r.second};
    at += r.name.size();
  }
  return t;
}();

// The longest name that is valid without its ';'.
constexpr size_t kLongestWithoutSemicolon = 6;

const NamedRef* FindNamed(std::string_view name) {
  auto it = std::lower_bound(std::begin(kNamedRefs.refs), std::end(kNamedRefs.refs), name,
                             [](const NamedRef& r, std::string_view n) { return kNamedRefs.Name(r) < n; });
  if (it != std::end(kNamedRefs.refs) && kNamedRefs.Name(*it) == name) return it;
  return nullptr;
}

// What numeric references in 0x80-0x9F stand for (Windows-1252).
constexpr char32_t kC1Replacements[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Decodes the reference at the start of s (s[0] == '&') into out and
// returns the number of bytes it took; a '&' that starts no reference
// takes itself.
size_t DecodeOne(std::string_view s, std::string* out) {
  if (s.size() >= 2 && s[1] == '#') {
    size_t i = 2;
    bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
    if (hex) ++i;
    size_t digits_start = i;
    uint64_t x = 0;
    for (; i < s.size(); ++i) {
      int d = hex ? platform::HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
      if (d < 0) break;
      // Saturate: anything this large is out of range anyway.
      if (x <= 0x10FFFF) x = x * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    }
    if (i == digits_start) {
      out->push_back('&');
      return 1;
    }
    if (i < s.size() && s[i] == ';') ++i;
    char32_t r;
    if (x >= 0x80 && x <= 0x9F) {
      r = kC1Replacements[x - 0x80];
    } else if (x == 0 || (x >= 0xD800 && x <= 0xDFFF) || x > 0x10FFFF) {
      r = platform::kRuneError;
    } else {
      r = static_cast<char32_t>(x);
    }
    platform::AppendRune(r, out);
    return i;
  }
  size_t i = 1;
  while (i < s.size() && IsAlnum(s[i])) ++i;
  if (i < s.size() && s[i] == ';') ++i;
  std::string_view name = s.substr(1, i - 1);
  if (!name.empty()) {
    if (const NamedRef* ref = FindNamed(name)) {
      platform::AppendRune(ref->first, out);
      if (ref->second != 0) platform::AppendRune(ref->second, out);
      return i;
    }
    // The longest legacy name that is a prefix of the name.
    size_t max_len = std::min(name.size() - 1, kLongestWithoutSemicolon);
    for (size_t j = max_len; j > 1; --j) {
      if (const NamedRef* ref = FindNamed(name.substr(0, j))) {
        platform::AppendRune(ref->first, out);
        if (ref->second != 0) platform::AppendRune(ref->second, out);
        return j + 1;
      }
    }
  }
  out->append(s.substr(0, name.size() + 1));
  return name.size() + 1;
}

}  // namespace

void UnescapeHTML(std::string_view s, std::string* out) {
  while (!s.empty()) {
    size_t amp = s.find('&');
    if (amp == std::string_view::npos) {
      out->append(s);
      return;
    }
    out->append(s.substr(0, amp));
    s.remove_prefix(amp);
    s.remove_prefix(DecodeOne(s, out));
  }
}

}  // namespace htmltemplate
