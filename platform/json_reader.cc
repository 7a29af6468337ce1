#include "platform/json_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/quote.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// Deeper nesting is rejected, so that hostile input cannot exhaust memory
// or stack in later recursive walks over the tree.
constexpr size_t kMaxDepth = 10000;

// Reads one JSON text, handing each part to a JsonHandler as it is read.
class Reader {
 public:
  Reader(std::string_view s, JsonHandler& handler) : s_(s), handler_(handler) {}

  util::Error Read() {
    if (Run()) return util::Error();
    return stop_ ? stop_ : util::Error::New(std::move(error_));
  }

 private:
  bool AtEnd() const { return i_ >= s_.size(); }
  unsigned char Peek() const { return static_cast<unsigned char>(s_[i_]); }

  void SkipSpace() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++i_;
    }
  }

  // Passes on the handler's answer: false, with the error kept, stops reading.
  bool Handled(util::Error err) {
    if (!err) return true;
    stop_ = std::move(err);
    return false;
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
      AppendRune(c, &ch);
      QuoteTo(ch, &q);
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
  // if a space followed, which is how these errors are worded.
  unsigned char TokenByte() const { return AtEnd() ? ' ' : Peek(); }

  bool Run() {
    std::vector<bool> stack;  // per open container: true for an object
    for (;;) {
      // A value comes next.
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
          if (!Handled(object ? handler_.StartObject() : handler_.StartArray())) return false;
          stack.push_back(object);
          SkipSpace();
          if (AtEnd()) return UnexpectedEnd();
          if (Peek() == (object ? '}' : ']')) {
            ++i_;
            stack.pop_back();
            if (!Handled(object ? handler_.EndObject() : handler_.EndArray())) return false;
            break;
          }
          if (object && !ReadKey()) return false;
          opened = true;
          break;
        }
        case '"': {
          ++i_;
          std::string text;
          if (!ReadString(&text)) return false;
          if (!Handled(handler_.String(std::move(text)))) return false;
          break;
        }
        case 't':
          if (!ReadLiteral("true") || !Handled(handler_.Bool(true))) return false;
          break;
        case 'f':
          if (!ReadLiteral("false") || !Handled(handler_.Bool(false))) return false;
          break;
        case 'n':
          if (!ReadLiteral("null") || !Handled(handler_.Null())) return false;
          break;
        default:
          if (c != '-' && !IsDigit(c)) return Invalid(c, "looking for beginning of value");
          if (!ReadNumber()) return false;
      }
      if (opened) continue;
      // After a complete value: close containers or move to the next value.
      for (;;) {
        SkipSpace();
        if (stack.empty()) {
          if (!AtEnd()) return Invalid(Peek(), "after top-level value");
          return true;
        }
        if (AtEnd()) return UnexpectedEnd();
        bool object = stack.back();
        c = Peek();
        if (c == ',') {
          ++i_;
          if (object) {
            SkipSpace();
            if (AtEnd()) return UnexpectedEnd();
            if (!ReadKey()) return false;
          }
          break;
        }
        if (c != (object ? '}' : ']')) {
          return Invalid(c, object ? "after object key:value pair" : "after array element");
        }
        ++i_;
        stack.pop_back();
        if (!Handled(object ? handler_.EndObject() : handler_.EndArray())) return false;
      }
    }
  }

  // Reads `"key" :` and hands the key over.
  bool ReadKey() {
    if (Peek() != '"') return Invalid(Peek(), "looking for beginning of object key string");
    ++i_;
    std::string key;
    if (!ReadString(&key)) return false;
    SkipSpace();
    if (AtEnd()) return UnexpectedEnd();
    if (Peek() != ':') return Invalid(Peek(), "after object key");
    ++i_;
    return Handled(handler_.Key(std::move(key)));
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

  bool ReadNumber() {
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
    return Handled(handler_.Number(text, d));
  }

  // Reads the four hex digits after "\u".
  bool ReadHex4(char32_t* r) {
    *r = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned char c = TokenByte();
      int v = HexDigitValue(static_cast<char>(c));
      if (v < 0) return Invalid(c, "in \\u hexadecimal character escape");
      *r = *r * 16 + static_cast<char32_t>(v);
      ++i_;
    }
    return true;
  }

  // Reads the rest of a string (after the opening quote) into out.
  bool ReadString(std::string* out) {
    for (;;) {
      size_t j = i_;
      while (j < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[j]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++j;
      }
      out->append(s_.data() + i_, j - i_);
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
          AppendRune(kRuneError, out);
        } else {
          out->append(s_.data() + i_, d.size);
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
        case '/':
          out->push_back(static_cast<char>(e));
          continue;
        case 'b':
          out->push_back('\b');
          continue;
        case 'f':
          out->push_back('\f');
          continue;
        case 'n':
          out->push_back('\n');
          continue;
        case 'r':
          out->push_back('\r');
          continue;
        case 't':
          out->push_back('\t');
          continue;
        case 'u':
          break;
        default:
          return Invalid(e, "in string escape code");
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
          AppendRune(0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00), out);
          continue;
        }
        i_ = save;
      }
      AppendRune((r >= 0xD800 && r <= 0xDFFF) ? kRuneError : r, out);
    }
  }

  std::string_view s_;
  JsonHandler& handler_;
  size_t i_ = 0;
  std::string error_;  // the syntax error
  util::Error stop_;   // the handler's error
};

// Builds the Dyn tree of a JSON text.
class DynBuilder : public JsonHandler {
 public:
  Dyn root;
  std::string type_error;  // the first number too large for a double

  util::Error Null() override { return Put(Dyn()); }
  util::Error Bool(bool b) override { return Put(Dyn(b)); }
  util::Error Number(std::string_view literal, double value) override {
    if (!std::isinf(value)) return Put(Dyn(value));
    // Too large for a double: reported once decoding is over, and the value
    // stays null.
    if (type_error.empty()) {
      type_error = "json: cannot unmarshal number " + std::string(literal) + " into Go value of type float64";
    }
    return Put(Dyn());
  }
  util::Error String(std::string text) override { return Put(Dyn(std::move(text))); }
  util::Error StartObject() override { return Open(Dyn(Dyn::Object{})); }
  util::Error StartArray() override { return Open(Dyn(Dyn::Array{})); }
  util::Error Key(std::string key) override {
    // A later duplicate key replaces the earlier value.
    slot_ = &open_.back()->MutableObject()[std::move(key)];
    return util::Error();
  }
  util::Error EndObject() override { return Close(); }
  util::Error EndArray() override { return Close(); }

 private:
  // Places v where the next value goes: the top level, the next element of
  // the open array, or the member of the last key.
  Dyn& Place(Dyn v) {
    Dyn* at = slot_;
    if (open_.empty()) {
      at = &root;
    } else if (open_.back()->kind() == Dyn::Kind::kArray) {
      at = &open_.back()->MutableArray().emplace_back();
    }
    *at = std::move(v);
    return *at;
  }
  util::Error Put(Dyn v) {
    Place(std::move(v));
    return util::Error();
  }
  // An open container's elements are added only while it is the innermost
  // one, so the pointers to the enclosing ones stay valid.
  util::Error Open(Dyn container) {
    open_.push_back(&Place(std::move(container)));
    return util::Error();
  }
  util::Error Close() {
    open_.pop_back();
    return util::Error();
  }

  std::vector<Dyn*> open_;
  Dyn* slot_ = nullptr;
};

}  // namespace

util::Error ReadJson(std::string_view text, JsonHandler& handler) { return Reader(text, handler).Read(); }

util::Result<Dyn> DecodeJson(std::string_view text) {
  DynBuilder b;
  if (util::Error err = ReadJson(text, b)) return {Dyn(), err};
  util::Result<Dyn> r{std::move(b.root), util::Error()};
  if (!b.type_error.empty()) r.err = util::Error::New(b.type_error);
  return r;
}

util::Result<Dyn> DecodeJsonObject(std::string_view text) {
  DynBuilder b;
  if (util::Error err = ReadJson(text, b)) return {Dyn(Dyn::Object{}), err};
  // A number too large inside an object leaves null in its place and is
  // reported; at the top level, where it or an array holding it cannot be
  // the object, the kind is what is reported.
  const char* kind = nullptr;
  switch (b.root.kind()) {
    case Dyn::Kind::kObject: {
      util::Result<Dyn> r{std::move(b.root), util::Error()};
      if (!b.type_error.empty()) r.err = util::Error::New(b.type_error);
      return r;
    }
    case Dyn::Kind::kNull:
      kind = b.type_error.empty() ? nullptr : "number";
      break;
    case Dyn::Kind::kArray:
      kind = "array";
      break;
    case Dyn::Kind::kString:
      kind = "string";
      break;
    case Dyn::Kind::kNumber:
      kind = "number";
      break;
    case Dyn::Kind::kBool:
      kind = "bool";
      break;
  }
  util::Result<Dyn> out{Dyn(Dyn::Object{}), util::Error()};
  if (kind) {
    out.err = util::Error::New(std::string("json: cannot unmarshal ") + kind +
                               " into Go value of type map[string]interface {}");
  }
  return out;
}

}  // namespace platform
