#include "htmltemplate/escaper/url_escaper.h"

#include <array>

#include "htmltemplate/escaper/html_escaper.h"
#include "platform/ascii.h"

namespace htmltemplate {
namespace {

// Case-insensitive match of a scheme against a lower-case ASCII name, with
// Unicode simple case folding: U+017F (long s) folds to 's'.
bool SchemeIs(std::string_view scheme, std::string_view name) {
  size_t i = 0;
  for (char want : name) {
    if (i >= scheme.size()) return false;
    char c = platform::AsciiLower(scheme[i]);
    if (c == want) {
      ++i;
    } else if (want == 's' && scheme.substr(i, 2) == "\xC5\xBF") {
      i += 2;
    } else {
      return false;
    }
  }
  return i == scheme.size();
}

// What each byte needs: 0 never encoded, 1 encoded unless normalising,
// 2 always encoded ('%' is decided separately).
enum : unsigned char { kKeep = 0, kReserved = 1, kEncode = 2 };

constexpr std::array<unsigned char, 256> MakeUrlClasses() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = kEncode;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kKeep;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kKeep;
  for (int c = '0'; c <= '9'; ++c) t[c] = kKeep;
  for (char c : std::string_view("-._~")) t[static_cast<unsigned char>(c)] = kKeep;
  for (char c : std::string_view("!#$&*+,/:;=?@[]")) t[static_cast<unsigned char>(c)] = kReserved;
  return t;
}
constexpr std::array<unsigned char, 256> kUrlClasses = MakeUrlClasses();

}  // namespace

bool IsSafeURL(std::string_view s) {
  size_t colon = s.find(':');
  if (colon == std::string_view::npos) return true;
  std::string_view scheme = s.substr(0, colon);
  // A '/' before the colon makes it a path, not a scheme.
  if (scheme.find('/') != std::string_view::npos) return true;
  return SchemeIs(scheme, "http") || SchemeIs(scheme, "https") || SchemeIs(scheme, "mailto");
}

void FilterURL(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kURL || IsSafeURL(s)) {
    out->append(s);
    return;
  }
  out->push_back('#');
  out->append(kFilterFailsafe);
}

bool ProcessURL(std::string_view s, bool norm, std::string* out) {
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned char cls = kUrlClasses[c];
    if (cls == kKeep) continue;
    if (cls == kReserved && norm) continue;
    // When normalising, a valid escape stays as it is.
    if (c == '%' && norm && i + 2 < s.size() && platform::IsHexDigit(s[i + 1]) && platform::IsHexDigit(s[i + 2]))
      continue;
    out->append(s.data() + written, i - written);
    out->push_back('%');
    out->push_back(platform::kLowerHexDigits[c >> 4]);
    out->push_back(platform::kLowerHexDigits[c & 15]);
    written = i + 1;
  }
  out->append(s.data() + written, s.size() - written);
  return written != 0;
}

void NormalizeURL(std::string_view s, ContentType, std::string* out) { ProcessURL(s, true, out); }

void EscapeURL(std::string_view s, ContentType type, std::string* out) {
  ProcessURL(s, type == ContentType::kURL, out);
}

}  // namespace htmltemplate
