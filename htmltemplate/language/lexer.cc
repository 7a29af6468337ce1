#include "htmltemplate/language/lexer.h"

#include <cstdint>
#include <cstring>

#include "htmltemplate/language/name_runes.h"
#include "platform/ascii.h"
#include "platform/printable.h"
#include "platform/quote.h"
#include "platform/utf8.h"

namespace htmltemplate {
namespace {

constexpr std::string_view kLeftDelim = "{{";
constexpr std::string_view kRightDelim = "}}";
constexpr std::string_view kLeftComment = "/*";
constexpr std::string_view kRightComment = "*/";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The line breaks in src[start, end); memchr strides over the long texts
// between actions.
int CountLines(std::string_view src, std::size_t start, std::size_t end) {
  int n = 0;
  const char* p = src.data() + start;
  const char* const stop = src.data() + end;
  while (p < stop) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    if (nl == nullptr) break;
    ++n;
    p = static_cast<const char*>(nl) + 1;
  }
  return n;
}

// Decodes one UTF-8 code point at s[i]; invalid bytes read as U+FFFD of width 1.
char32_t DecodeRune(std::string_view s, std::size_t i, std::size_t* width) {
  platform::DecodedRune r = platform::DecodeRune(s, i);
  *width = r.size;
  return r.rune;
}

std::string RuneDescription(char32_t r) {
  // The form "U+0021 '!'" used by error texts.
  std::string out = "U+";
  std::string hex;
  for (char32_t v = r; v > 0; v >>= 4) hex.insert(hex.begin(), platform::kUpperHexDigits[v & 15]);
  while (hex.size() < 4) hex.insert(hex.begin(), '0');
  out += hex;
  // The rune itself follows when quoting would keep it as it is.
  if (platform::IsPrintable(r)) {
    out += " '";
    platform::AppendRune(r, &out);
    out += '\'';
  }
  return out;
}

class Lexer {
 public:
  Lexer(std::string_view src, std::string_view name) : src_(src), name_(name) {}

  util::Result<std::vector<Item>> Run() {
    items_.reserve(src_.size() / 8 + 16);
    while (LexText()) {
      if (!LexAction()) break;
    }
    return {std::move(items_), err_};
  }

  // The end of the first number in the source (see RealPartLength).
  std::size_t RealPartLength() {
    ScanNumber();
    return pos_;
  }

 private:
  void Emit(ItemType t, std::size_t start, std::size_t end) {
    items_.push_back({t, start, line_, src_.substr(start, end - start)});
    if (MaySpanLines(t)) line_ += CountLines(src_, start, end);
  }

  // Whether an item of type t can hold a line break: a name, number,
  // operator or quoted string ends before one, so only text, white space
  // and raw strings are searched for them.
  static bool MaySpanLines(ItemType t) {
    return t == ItemType::kText || t == ItemType::kSpace || t == ItemType::kRawString;
  }

  bool EmitError(std::string message) { return EmitErrorAt(std::move(message), line_); }
  bool EmitErrorAt(std::string message, int line) {
    err_ = util::Error::New(std::move(message));
    items_.push_back({ItemType::kError, pos_, line, err_.Text()});
    return false;
  }

  // An error inside an action names the line the action started on when it
  // stands on a later one.
  // Not in a {{define}} or an {{else if}}, whose actions the parser reads
  // on their own.
  bool EmitErrorInAction(std::string message) {
    if (line_ > action_line_ && !ReadOnItsOwn()) {
      message += message == kUnclosedAction ? " started at " : " in action started at ";
      message += name_;
      message += ':';
      message += std::to_string(action_line_);
    }
    return EmitError(std::move(message));
  }

  // An error in a comment stands on the line the comment starts on. Right
  // after an {{if}}, {{range}} or {{with}} (with nothing but text and
  // comments between) it names the line that action started on, when the
  // comment starts on a later one.
  bool EmitErrorInComment(std::string message, int start_line) {
    if (control_line_ > 0 && start_line > control_line_) {
      message += " in action started at ";
      message += name_;
      message += ':';
      message += std::to_string(control_line_);
    }
    return EmitErrorAt(std::move(message), start_line);
  }

  // Pushes a delimiter item and counts the line break of its trim marker: a
  // left delimiter stands on the line it starts on, a right one on the line
  // it ends on.
  void EmitDelim(ItemType t, std::size_t start, std::size_t end) {
    const bool right = t == ItemType::kRightDelim;
    if (!right) items_.push_back({t, start, line_, src_.substr(start, end - start)});
    line_ += CountLines(src_, start, end);
    if (right) items_.push_back({t, start, line_, src_.substr(start, end - start)});
  }

  // Text up to the next action; false at the end of input.
  bool LexText() {
    std::size_t start = pos_;
    std::size_t at = src_.find(kLeftDelim, pos_);
    if (at == std::string_view::npos) {
      if (start < src_.size()) Emit(ItemType::kText, start, src_.size());
      items_.push_back({ItemType::kEof, src_.size(), line_, {}});
      return false;
    }
    std::size_t end = at;
    std::size_t after = at + kLeftDelim.size();
    bool trim = after + 1 < src_.size() && src_[after] == '-' && IsSpace(src_[after + 1]);
    if (trim) {
      while (end > start && IsSpace(src_[end - 1])) --end;
    }
    if (end > start) Emit(ItemType::kText, start, end);
    // Lines of trimmed whitespace still count.
    line_ += CountLines(src_, end, at);
    pos_ = after + (trim ? 2 : 0);
    action_line_ = line_;
    EmitDelim(ItemType::kLeftDelim, at, pos_);
    action_start_ = items_.size();
    return true;
  }

  // " -}}" or "}}" at pos_: its length and whether it trims, else 0.
  std::size_t AtRightDelim(bool* trim) const {
    std::string_view rest = src_.substr(pos_);
    if (rest.size() >= 2 + kRightDelim.size() && IsSpace(rest[0]) && rest[1] == '-' &&
        rest.substr(2, kRightDelim.size()) == kRightDelim) {
      *trim = true;
      return 2 + kRightDelim.size();
    }
    if (rest.substr(0, kRightDelim.size()) == kRightDelim) {
      *trim = false;
      return kRightDelim.size();
    }
    return 0;
  }

  // Skips the whitespace after a trimming right delimiter.
  void TrimAfter() {
    while (pos_ < src_.size() && IsSpace(src_[pos_])) {
      if (src_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // A comment produces no item: the action disappears with its delimiters.
  bool LexComment() {
    items_.pop_back();  // its LeftDelim
    const int start_line = line_;
    std::size_t close = src_.find(kRightComment, pos_ + kLeftComment.size());
    if (close == std::string_view::npos) return EmitErrorInComment("unclosed comment", start_line);
    std::size_t end = close + kRightComment.size();
    line_ += CountLines(src_, pos_, end);
    pos_ = end;
    bool trim = false;
    std::size_t n = AtRightDelim(&trim);
    if (n == 0) return EmitErrorInComment("comment ends before closing delimiter", start_line);
    line_ += CountLines(src_, pos_, pos_ + n);
    pos_ += n;
    if (trim) TrimAfter();
    return true;
  }

  // Inside {{ }}; false on error.
  bool LexAction() {
    if (src_.substr(pos_, kLeftComment.size()) == kLeftComment) return LexComment();
    int parens = 0;
    for (;;) {
      bool trim = false;
      if (std::size_t n = AtRightDelim(&trim); n != 0) {
        if (parens > 0) return EmitErrorInAction("unclosed left paren");
        std::size_t delim = pos_;
        pos_ += n;
        const ItemType first = FirstWord();
        control_line_ =
            first == ItemType::kIf || first == ItemType::kRange || first == ItemType::kWith ? action_line_ : 0;
        EmitDelim(ItemType::kRightDelim, delim, pos_);
        if (trim) TrimAfter();
        return true;
      }
      if (pos_ >= src_.size()) return EmitErrorInAction(std::string(kUnclosedAction));
      std::size_t start = pos_;
      char c = src_[pos_];
      if (IsSpace(c)) {
        // Stop before a " -}}" so that it is seen as the trimming delimiter.
        ++pos_;
        while (pos_ < src_.size() && IsSpace(src_[pos_])) {
          bool t;
          if (AtRightDelim(&t) != 0 && t) break;
          ++pos_;
        }
        Emit(ItemType::kSpace, start, pos_);
        continue;
      }
      switch (c) {
        case '=':
          ++pos_;
          Emit(ItemType::kAssign, start, pos_);
          continue;
        case ':':
          if (pos_ + 1 >= src_.size() || src_[pos_ + 1] != '=') return EmitErrorInAction("expected :=");
          pos_ += 2;
          Emit(ItemType::kDeclare, start, pos_);
          continue;
        case '|':
          ++pos_;
          Emit(ItemType::kPipe, start, pos_);
          continue;
        case '"':
          if (!LexQuote('"', "unterminated quoted string")) return false;
          Emit(ItemType::kString, start, pos_);
          continue;
        case '\'':
          if (!LexQuote('\'', "unterminated character constant")) return false;
          Emit(ItemType::kChar, start, pos_);
          continue;
        case '`': {
          std::size_t close = src_.find('`', pos_ + 1);
          if (close == std::string_view::npos) return EmitErrorInAction("unterminated raw quoted string");
          pos_ = close + 1;
          Emit(ItemType::kRawString, start, pos_);
          continue;
        }
        case '$':
          ++pos_;
          if (!LexName()) return false;
          Emit(ItemType::kVariable, start, pos_);
          continue;
        case '.':
          if (pos_ + 1 == src_.size()) {
            // A final "." right after an operand continues its chain as a
            // field without a name; anywhere else it is read as a number.
            // The parser rejects either.
            ++pos_;
            Emit(ContinuesOperand() ? ItemType::kField : ItemType::kNumber, start, pos_);
            continue;
          }
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] >= '0' && src_[pos_ + 1] <= '9') {
            if (!LexNumber()) return false;
            continue;
          }
          ++pos_;
          if (!LexName()) return false;
          Emit(pos_ - start == 1 ? ItemType::kDot : ItemType::kField, start, pos_);
          continue;
        case '(':
          ++parens;
          ++pos_;
          Emit(ItemType::kLeftParen, start, pos_);
          continue;
        case ')':
          // An unmatched ')' is the parser's to report, where it stands.
          if (parens > 0) --parens;
          ++pos_;
          Emit(ItemType::kRightParen, start, pos_);
          continue;
        default:
          break;
      }
      if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
        if (!LexNumber()) return false;
        continue;
      }
      std::size_t width;
      char32_t r = DecodeRune(src_, pos_, &width);
      if (IsNameRune(r)) {
        if (!LexName()) return false;
        Emit(Keyword(src_.substr(start, pos_ - start)), start, pos_);
        continue;
      }
      if (r < 0x80 && r > 0x20 && r != 0x7F) {
        ++pos_;
        Emit(ItemType::kOtherChar, start, pos_);
        continue;
      }
      return EmitErrorInAction("unrecognized character in action: " + RuneDescription(r));
    }
  }

  static ItemType Keyword(std::string_view w) {
    struct Entry {
      std::string_view word;
      ItemType type;
    };
    static constexpr Entry kWords[] = {
        {"block", ItemType::kBlock},
        {"break", ItemType::kBreak},
        {"continue", ItemType::kContinue},
        {"define", ItemType::kDefine},
        {"else", ItemType::kElse},
        {"end", ItemType::kEnd},
        {"if", ItemType::kIf},
        {"nil", ItemType::kNil},
        {"range", ItemType::kRange},
        {"template", ItemType::kTemplate},
        {"with", ItemType::kWith},
        {"true", ItemType::kBool},
        {"false", ItemType::kBool},
    };
    for (const auto& e : kWords)
      if (e.word == w) return e.type;
    return ItemType::kIdentifier;
  }

  // Name characters from pos_, then a check that a terminator follows.
  bool LexName() {
    while (pos_ < src_.size()) {
      const auto c = static_cast<unsigned char>(src_[pos_]);
      if (c < 0x80) {
        if (!IsAsciiNameByte(c)) break;
        ++pos_;
        continue;
      }
      std::size_t width;
      char32_t r = DecodeRune(src_, pos_, &width);
      if (!IsNameRune(r)) break;
      pos_ += width;
    }
    return CheckTerminator();
  }

  bool CheckTerminator() {
    if (pos_ >= src_.size()) return true;
    char c = src_[pos_];
    if (IsSpace(c) || c == '.' || c == ',' || c == '|' || c == ':' || c == ')' || c == '(') return true;
    if (src_.substr(pos_, kRightDelim.size()) == kRightDelim) return true;
    std::size_t width;
    return EmitErrorInAction("bad character " + RuneDescription(DecodeRune(src_, pos_, &width)));
  }

  bool LexQuote(char quote, const char* unterminated) {
    ++pos_;
    for (;;) {
      if (pos_ >= src_.size()) return EmitErrorInAction(unterminated);
      char c = src_[pos_];
      if (c == '\\') {
        ++pos_;
        if (pos_ >= src_.size() || src_[pos_] == '\n') return EmitErrorInAction(unterminated);
      } else if (c == '\n') {
        return EmitErrorInAction(unterminated);
      } else if (c == quote) {
        ++pos_;
        return true;
      }
      ++pos_;
    }
  }

  // Takes one character if it is in the set and otherwise leaves pos_ alone, which lets ScanNumber
  // treat the parts of a number as optional.
  bool Accept(std::string_view valid) {
    if (pos_ < src_.size() && valid.find(src_[pos_]) != std::string_view::npos) {
      ++pos_;
      return true;
    }
    return false;
  }
  void AcceptRun(std::string_view valid) {
    while (Accept(valid)) {
    }
  }

  // The shape of a number; its value is checked by the parser. A complex
  // constant is a real part followed by a signed imaginary part ("1-2i").
  bool LexNumber() {
    std::size_t start = pos_;
    bool ok = ScanNumber();
    if (ok && pos_ < src_.size() && (src_[pos_] == '+' || src_[pos_] == '-')) {
      ok = ScanNumber() && src_[pos_ - 1] == 'i';
    }
    if (!ok) return EmitErrorInAction("bad number syntax: \"" + std::string(src_.substr(start, pos_ - start)) + "\"");
    Emit(ItemType::kNumber, start, pos_);
    return true;
  }

  // Scans one number (with an optional sign and imaginary 'i'). A letter or
  // digit right after it is taken into the number and makes it bad.
  bool ScanNumber() {
    Accept("+-");
    std::string_view digits = "0123456789_";
    if (Accept("0")) {
      if (Accept("xX")) {
        digits = "0123456789abcdefABCDEF_";
      } else if (Accept("oO")) {
        digits = "01234567_";
      } else if (Accept("bB")) {
        digits = "01_";
      }
    }
    AcceptRun(digits);
    if (Accept(".")) AcceptRun(digits);
    // The size of the digit set tells the base: 11 characters is the decimal set, 23 the
    // hexadecimal one. So 'e' begins an exponent only in decimal, being a digit in hexadecimal,
    // and 'p' only in hexadecimal. Changing a set's characters means changing these sizes.
    if (digits.size() == 11 && Accept("eE")) {
      Accept("+-");
      AcceptRun("0123456789_");
    }
    if (digits.size() == 23 && Accept("pP")) {
      Accept("+-");
      AcceptRun("0123456789_");
    }
    Accept("i");
    std::size_t width;
    // In 0b12 the binary digits stop before the 2, which is taken here so that the error text
    // shows the whole 0b12.
    if (pos_ < src_.size() && IsNameRune(DecodeRune(src_, pos_, &width))) {
      pos_ += width;
      return false;
    }
    return true;
  }

  // Whether the item just before pos_ ends an operand that a field may
  // follow with no space between.
  bool ContinuesOperand() const {
    if (items_.empty() || items_.back().pos + items_.back().val.size() != pos_) return false;
    switch (items_.back().type) {
      case ItemType::kField:
      case ItemType::kVariable:
      case ItemType::kDot:
      case ItemType::kRightParen:
      case ItemType::kString:
      case ItemType::kRawString:
      case ItemType::kChar:
      case ItemType::kNumber:
      case ItemType::kBool:
      case ItemType::kNil:
      case ItemType::kIdentifier:
        return true;
      default:
        return false;
    }
  }

  // The type of the current action's n-th item that is not a space (Eof
  // when there is none yet).
  ItemType FirstWord(int n = 0) const {
    for (std::size_t i = action_start_; i < items_.size(); ++i) {
      if (items_[i].type != ItemType::kSpace && n-- == 0) return items_[i].type;
    }
    return ItemType::kEof;
  }
  // Whether the current action is a {{define}} or an {{else if}}.
  bool ReadOnItsOwn() const {
    const ItemType first = FirstWord();
    return first == ItemType::kDefine || (first == ItemType::kElse && FirstWord(1) == ItemType::kIf);
  }

  static constexpr std::string_view kUnclosedAction = "unclosed action";

  std::string_view src_;
  std::string_view name_;  // the template's name, for "started at NAME:LINE"
  util::Error err_;        // backs the Error item's text
  std::size_t pos_ = 0;
  int line_ = 1;
  int action_line_ = 1;           // the line of the current action's left delimiter
  std::size_t action_start_ = 0;  // the index of its first item
  int control_line_ = 0;          // the start line of the last action if it opened {{if}}, {{range}}, {{with}}
  std::vector<Item> items_;
};

}  // namespace

util::Result<std::vector<Item>> Lex(std::string_view src, std::string_view name) { return Lexer(src, name).Run(); }

std::size_t RealPartLength(std::string_view number) { return Lexer(number, {}).RealPartLength(); }

}  // namespace htmltemplate
