#include "deconstruct/dedup_medication.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "deconstruct/re2_bridge.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace deconstruct {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at s[i], or 0 when the bytes there
// do not start one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  platform::DecodedRune d = platform::DecodeRune(s, i);
  return d.rune == platform::kRuneError && d.size == 1 ? 0 : d.size;
}

// Every character that has a meaning in an expression, quoted.
std::string QuoteMeta(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (std::string_view("\\.+*?()|[]{}^$").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

struct RegexDeleter {
  void operator()(TranscartaRegex* re) const { TranscartaRegexFree(re); }
};
using Regex = std::unique_ptr<TranscartaRegex, RegexDeleter>;

// A record repeats the same instructions thousands of times: each distinct
// text is compiled once. The cache is bounded so that a record with ever new
// instructions cannot grow it without limit.
constexpr size_t kMaxCachedExpressions = 4096;
// Expressions for longer instructions are large and rare: made for one use.
constexpr size_t kMaxCachedInstructions = 64 * 1024;

Regex Compile(std::string_view right) {
  std::string pattern = " (?i)" + QuoteMeta(right) + "(?-i)([\\.\\s]|$)";
  return Regex(TranscartaRegexNew(pattern.data(), pattern.size()));
}

const TranscartaRegex* ExpressionFor(std::string_view right) {
  // One cache per thread: prescriptions are read on several.
  thread_local std::unordered_map<std::string, Regex> cache;
  // Consecutive prescriptions mostly repeat the previous instructions.
  thread_local const std::string* last_key = nullptr;
  thread_local const TranscartaRegex* last = nullptr;
  if (last_key != nullptr && *last_key == right) return last;
  std::string key(right);
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() >= kMaxCachedExpressions) cache.clear();
    it = cache.emplace(std::move(key), Compile(right)).first;
  }
  last_key = &it->first;  // node-based map: stays valid until the next clear
  last = it->second.get();
  return last;
}

// Replaces every match of re in text by one space.
std::string ReplaceMatches(const TranscartaRegex* re, std::string_view text) {
  std::string out;
  size_t pos = 0, begin = 0, end = 0;
  while (pos <= text.size() && TranscartaRegexFind(re, text.data(), text.size(), pos, &begin, &end)) {
    out.append(text, pos, begin - pos);
    out += ' ';
    pos = end > begin ? end : end + 1;  // matches are never empty; guard anyway
  }
  if (pos < text.size()) out.append(text, pos);
  return out;
}

// As ReplaceMatches, for a text that is not valid UTF-8 and instructions
// that hold U+FFFD: each byte that starts no valid character reads as U+FFFD
// (and can match it).
std::string ReplaceMatchesReadingInvalidBytes(const TranscartaRegex* re, std::string_view text) {
  std::string decoded;
  std::vector<size_t> origin;  // origin[k]: offset in text of decoded byte k
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      decoded += kReplacementChar;
      origin.insert(origin.end(), kReplacementChar.size(), i);
      i += 1;
    } else {
      decoded.append(text, i, n);
      for (size_t k = 0; k < n; ++k) origin.push_back(i + k);
      i += n;
    }
  }
  origin.push_back(text.size());
  std::string out;
  size_t dpos = 0, begin = 0, end = 0;
  while (dpos <= decoded.size() && TranscartaRegexFind(re, decoded.data(), decoded.size(), dpos, &begin, &end)) {
    out.append(text, origin[dpos], origin[begin] - origin[dpos]);
    out += ' ';
    dpos = end > begin ? end : end + 1;
  }
  if (dpos < decoded.size()) out.append(text, origin[dpos]);
  return out;
}

bool Ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The expression's \s: space, tab, line feed, form feed, carriage return.
bool ExpressionSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// ReplaceMatches for ASCII text and ASCII instructions, without the
// expression: for such text its case folding is ASCII's (the other forms of
// k and s are not ASCII). A match is a space, the instructions in any case,
// then a full stop or white space, which the match takes, or the end.
// Matches are taken from the left and do not overlap.
std::string ReplaceAsciiMatches(std::string_view text, std::string_view word) {
  std::string out;
  size_t pos = 0;   // the text before pos is done
  size_t from = 0;  // where the next match may start
  while (from + word.size() < text.size()) {
    if (text[from] != ' ') {
      ++from;
      continue;
    }
    size_t k = 0;
    while (k < word.size() && platform::AsciiLower(text[from + 1 + k]) == platform::AsciiLower(word[k])) ++k;
    const size_t after = from + 1 + word.size();
    if (k < word.size() || (after < text.size() && text[after] != '.' && !ExpressionSpace(text[after]))) {
      ++from;
      continue;
    }
    out.append(text, pos, from - pos);
    out += ' ';
    pos = from = after < text.size() ? after + 1 : after;
  }
  out.append(text, pos);
  return out;
}

// True when s holds a character whose case folding reaches an ASCII letter:
// the Kelvin sign (k) or the long s (s). Every other non-ASCII character,
// and every byte that starts no valid character, folds to none.
bool FoldsToAscii(std::string_view s) {
  return s.find("\xE2\x84\xAA") != std::string_view::npos || s.find("\xC5\xBF") != std::string_view::npos;
}

// Longer instructions go to the expression, which keeps the direct
// replacement's cost linear in practice.
constexpr size_t kMaxDirectInstructions = 256;

void TrimRight(std::string& s, std::string_view chars) {
  size_t keep = s.find_last_not_of(chars);
  s.resize(keep == std::string::npos ? 0 : keep + 1);
}

}  // namespace

std::string DedupMedication(std::string_view left, std::string_view right) {
  std::string out;
  // A match needs a space and one character more than the instructions (case
  // folding maps characters one to one); shorter lines cannot hold one.
  const TranscartaRegex* re = nullptr;
  Regex once;
  // ASCII instructions match only ASCII bytes of the line, and those only
  // as ASCII folds them, unless the line holds one of the two characters
  // that fold to ASCII letters: the direct replacement then gives the same.
  if (right.size() <= kMaxDirectInstructions && Ascii(right) && !FoldsToAscii(left)) {
    out = ReplaceAsciiMatches(left, right);
    TrimRight(out, " .");
    return out;
  }
  if (platform::ValidUtf8(right) && platform::RuneCount(left) > platform::RuneCount(right)) {
    if (right.size() <= kMaxCachedInstructions) {
      re = ExpressionFor(right);
    } else {
      once = Compile(right);
      re = once.get();
    }
  }
  if (re == nullptr) {
    out.assign(left);
  } else if (right.find(kReplacementChar) != std::string_view::npos && !platform::ValidUtf8(left)) {
    out = ReplaceMatchesReadingInvalidBytes(re, left);
  } else {
    out = ReplaceMatches(re, left);
  }
  TrimRight(out, " .");
  return out;
}

}  // namespace deconstruct
