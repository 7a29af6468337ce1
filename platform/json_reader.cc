#include "platform/json_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/quote.h"

namespace platform {
namespace {

// Deeper nesting is rejected, so that hostile input cannot exhaust memory
// or stack in later recursive walks over the tree.
constexpr size_t kMaxDepth = 10000;

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  DecodeResult Decode() {
    DecodeResult r;
    if (!Run(r.value)) return {Dyn(), util::Error::New(std::move(error_))};
    if (!type_error_.empty()) r.err = util::Error::New(type_error_);
    return r;
  }

 private:
  struct Frame {
    Dyn* node;
    bool object;
  };

  bool AtEnd() const { return i_ >= s_.size(); }
  unsigned char Peek() const { return static_cast<unsigned char>(s_[i_]); }

  void SkipSpace() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++i_;
    }
  }

  // "invalid character 'x' <context>", with the character quoted as a rune.
  // Records the syntax error; returns false for the caller to pass up.
  bool Invalid(unsigned char c, std::string_view context) {
    std::string q;
    if (c == '\'') {
      q = "'\\''";
    } else if (c == '"') {
      q = "'\"'";
    } else {
      std::string ch;
      AppendRune(ch, c);
      QuoteTo(q, ch);
      q.front() = '\'';
      q.back() = '\'';
    }
    error_ = "invalid character " + q + " " + std::string(context);
    return false;
  }
  bool UnexpectedEnd() {
    error_ = "unexpected end of JSON input";
    return false;
  }

  // The next byte inside a token; at the end of input the token is judged as
  // if a space followed, which is how the platform words these errors.
  unsigned char TokenByte() const { return AtEnd() ? ' ' : Peek(); }

  bool Run(Dyn& root) {
    std::vector<Frame> stack;
    Dyn* slot = &root;
    for (;;) {
      // A value goes into *slot.
      SkipSpace();
      if (AtEnd()) return UnexpectedEnd();
      unsigned char c = Peek();
      bool opened = false;
      switch (c) {
        case '{':
        case '[': {
          if (stack.size() >= kMaxDepth) return Invalid(c, "exceeded max depth");
          ++i_;
          bool object = c == '{';
          *slot = object ? Dyn(Dyn::Object{}) : Dyn(Dyn::Array{});
          stack.push_back({slot, object});
          SkipSpace();
          if (AtEnd()) return UnexpectedEnd();
          if (Peek() == (object ? '}' : ']')) {
            ++i_;
            stack.pop_back();
            break;
          }
          if (object) {
            if (!ReadKey(*stack.back().node, &slot)) return false;
          } else {
            slot = &stack.back().node->MutableArray().emplace_back();
          }
          opened = true;
          break;
        }
        case '"': {
          ++i_;
          std::string text;
          if (!ReadString(text)) return false;
          *slot = Dyn(std::move(text));
          break;
        }
        case 't':
          if (!ReadLiteral("true")) return false;
          *slot = Dyn(true);
          break;
        case 'f':
          if (!ReadLiteral("false")) return false;
          *slot = Dyn(false);
          break;
        case 'n':
          if (!ReadLiteral("null")) return false;
          *slot = Dyn();
          break;
        default:
          if (c != '-' && !IsDigit(c)) return Invalid(c, "looking for beginning of value");
          if (!ReadNumber(*slot)) return false;
      }
      if (opened) continue;
      // After a complete value: close containers or move to the next slot.
      for (;;) {
        SkipSpace();
        if (stack.empty()) {
          if (!AtEnd()) return Invalid(Peek(), "after top-level value");
          return true;
        }
        if (AtEnd()) return UnexpectedEnd();
        Frame& top = stack.back();
        c = Peek();
        if (c == ',') {
          ++i_;
          if (top.object) {
            SkipSpace();
            if (AtEnd()) return UnexpectedEnd();
            if (!ReadKey(*top.node, &slot)) return false;
          } else {
            slot = &top.node->MutableArray().emplace_back();
          }
          break;
        }
        if (c != (top.object ? '}' : ']')) {
          return Invalid(c, top.object ? "after object key:value pair" : "after array element");
        }
        ++i_;
        stack.pop_back();
      }
    }
  }

  // Reads `"key" :` and sets *slot to the member's slot, reset: a later
  // duplicate key replaces the earlier value.
  bool ReadKey(Dyn& object, Dyn** slot) {
    if (Peek() != '"') return Invalid(Peek(), "looking for beginning of object key string");
    ++i_;
    std::string key;
    if (!ReadString(key)) return false;
    SkipSpace();
    if (AtEnd()) return UnexpectedEnd();
    if (Peek() != ':') return Invalid(Peek(), "after object key");
    ++i_;
    Dyn& member = object.MutableObject()[std::move(key)];
    member = Dyn();
    *slot = &member;
    return true;
  }

  bool ReadLiteral(std::string_view word) {
    ++i_;
    for (size_t k = 1; k < word.size(); ++k) {
      unsigned char c = TokenByte();
      if (c != static_cast<unsigned char>(word[k])) {
        return Invalid(c, "in literal " + std::string(word) + " (expecting '" + word[k] + "')");
      }
      ++i_;
    }
    return true;
  }

  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

  bool ReadNumber(Dyn& out) {
    size_t start = i_;
    if (Peek() == '-') {
      ++i_;
      if (!IsDigit(TokenByte())) return Invalid(TokenByte(), "in numeric literal");
    }
    if (Peek() == '0') {
      ++i_;
    } else {
      while (!AtEnd() && IsDigit(Peek())) ++i_;
    }
    if (!AtEnd() && Peek() == '.') {
      ++i_;
      if (!IsDigit(TokenByte())) return Invalid(TokenByte(), "after decimal point in numeric literal");
      while (!AtEnd() && IsDigit(Peek())) ++i_;
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      ++i_;
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++i_;
      if (!IsDigit(TokenByte())) return Invalid(TokenByte(), "in exponent of numeric literal");
      while (!AtEnd() && IsDigit(Peek())) ++i_;
    }
    // strtod needs a terminated copy; the grammar above already holds, and
    // without setlocale the decimal point is '.'.
    std::string text(s_.substr(start, i_ - start));
    double d = std::strtod(text.c_str(), nullptr);
    if (std::isinf(d)) {
      // Too large for a float64: the platform reports it once decoding is
      // over and leaves the value null.
      if (type_error_.empty()) type_error_ = "json: cannot unmarshal number " + text + " into Go value of type float64";
      out = Dyn();
    } else {
      out = Dyn(d);
    }
    return true;
  }

  // Reads the four hex digits after "\u".
  bool ReadHex4(char32_t* r) {
    *r = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned char c = TokenByte();
      int v;
      if (c >= '0' && c <= '9') {
        v = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
      } else {
        return Invalid(c, "in \\u hexadecimal character escape");
      }
      *r = *r * 16 + static_cast<char32_t>(v);
      ++i_;
    }
    return true;
  }

  // Reads the rest of a string (after the opening quote) into out.
  bool ReadString(std::string& out) {
    for (;;) {
      size_t j = i_;
      while (j < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[j]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++j;
      }
      out.append(s_.data() + i_, j - i_);
      i_ = j;
      if (AtEnd()) return UnexpectedEnd();
      unsigned char c = Peek();
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return Invalid(c, "in string literal");
      if (c >= 0x80) {
        DecodedRune d = DecodeRune(s_, i_);
        if (d.size == 1) {
          AppendRune(out, kRuneError);
        } else {
          out.append(s_.data() + i_, d.size);
        }
        i_ += d.size;
        continue;
      }
      // A backslash escape.
      ++i_;
      unsigned char e = TokenByte();
      ++i_;
      switch (e) {
        case '"':
        case '\\':
        case '/': out.push_back(static_cast<char>(e)); continue;
        case 'b': out.push_back('\b'); continue;
        case 'f': out.push_back('\f'); continue;
        case 'n': out.push_back('\n'); continue;
        case 'r': out.push_back('\r'); continue;
        case 't': out.push_back('\t'); continue;
        case 'u': break;
        default: return Invalid(e, "in string escape code");
      }
      char32_t r;
      if (!ReadHex4(&r)) return false;
      if (r >= 0xD800 && r < 0xDC00 && s_.substr(i_, 2) == "\\u") {
        // A high surrogate pairs with an immediately following low one;
        // otherwise it stands alone and becomes U+FFFD, and the next escape
        // is read on its own.
        size_t save = i_;
        i_ += 2;
        char32_t lo;
        if (!ReadHex4(&lo)) return false;
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          AppendRune(out, 0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00));
          continue;
        }
        i_ = save;
      }
      AppendRune(out, (r >= 0xD800 && r <= 0xDFFF) ? kRuneError : r);
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string type_error_;
  std::string error_;
};

}  // namespace

DecodeResult DecodeJson(std::string_view text) { return Reader(text).Decode(); }

DecodeResult DecodeJsonObject(std::string_view text) {
  DecodeResult r = DecodeJson(text);
  const char* kind = nullptr;
  switch (r.value.kind()) {
    case Dyn::Kind::Object: return r;
    case Dyn::Kind::Null: break;
    case Dyn::Kind::Array: kind = "array"; break;
    case Dyn::Kind::String: kind = "string"; break;
    case Dyn::Kind::Number: kind = "number"; break;
    case Dyn::Kind::Bool: kind = "bool"; break;
  }
  DecodeResult out{Dyn(Dyn::Object{}), r.err};
  if (!r.err && kind) {
    out.err = util::Error::New(std::string("json: cannot unmarshal ") + kind +
                               " into Go value of type map[string]interface {}");
  }
  return out;
}

}  // namespace platform
