#include "structure/load_reference.h"

#include <string>
#include <vector>

#include "platform/quote.h"
#include "util/unexpected.h"

namespace structure {
namespace {

using json = nlohmann::json;

// Deeper nesting than this (objects and arrays together) makes a file
// invalid; it also bounds every stack the loader keeps.
constexpr std::size_t kMaxDepth = 10000;

// Makes the text acceptable to the JSON reader the way the description's
// own format takes it: inside strings, each byte that is not valid UTF-8 and
// each escaped lone surrogate become U+FFFD. Everything else is copied, so
// syntax errors are still the reader's to find.
std::string Sanitize(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  auto hex4 = [&](std::size_t at, unsigned* v) {
    if (at + 4 > in.size()) return false;
    unsigned r = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      char c = in[i];
      r <<= 4;
      if (c >= '0' && c <= '9') r |= c - '0';
      else if (c >= 'a' && c <= 'f') r |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') r |= c - 'A' + 10;
      else return false;
    }
    *v = r;
    return true;
  };
  bool in_string = false;
  std::size_t i = 0;
  while (i < in.size()) {
    char c = in[i];
    if (!in_string) {
      if (c == '"') in_string = true;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '"') {
      in_string = false;
      out.push_back(c);
      ++i;
    } else if (c == '\\' && i + 1 < in.size()) {
      unsigned u;
      if (in[i + 1] == 'u' && hex4(i + 2, &u) && u >= 0xD800 && u <= 0xDFFF) {
        unsigned low;
        if (u <= 0xDBFF && i + 7 < in.size() && in[i + 6] == '\\' && in[i + 7] == 'u' && hex4(i + 8, &low) &&
            low >= 0xDC00 && low <= 0xDFFF) {
          out.append(in.substr(i, 12));  // a proper pair
          i += 12;
        } else {
          out += "\\ufffd";
          i += 6;
        }
      } else {
        out.append(in.substr(i, 2));
        i += 2;
      }
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      platform::DecodedRune d = platform::DecodeRune(in, i);
      if (d.size > 1) {  // a lone byte of 0x80 or more is never valid
        out.append(in.substr(i, d.size));
      } else {
        out += "\xEF\xBF\xBD";
      }
      i += d.size;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

// The keys the format knows, matched without regard to letter case.
enum class Key { kUnknown, kFormat, kName, kDescription, kMandatory, kComponents, kChildren, kParent };

// Folds a key to lower-case ASCII the way case-insensitive key matching
// does; the two non-ASCII letters that fold to ASCII ones (long s, Kelvin
// sign) become "s" and "k". Any other non-ASCII byte cannot match a key.
Key Classify(std::string_view key, bool top) {
  std::string folded;
  for (std::size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
      folded.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    } else if (key.substr(i, 2) == "\xC5\xBF") {
      folded.push_back('s'), i += 1;
    } else if (key.substr(i, 3) == "\xE2\x84\xAA") {
      folded.push_back('k'), i += 2;
    } else {
      return Key::kUnknown;
    }
  }
  if (top) return folded == "format" ? Key::kFormat : Key::kUnknown;
  if (folded == "name") return Key::kName;
  if (folded == "description") return Key::kDescription;
  if (folded == "mandatory") return Key::kMandatory;
  if (folded == "components") return Key::kComponents;
  if (folded == "children") return Key::kChildren;
  if (folded == "parent") return Key::kParent;
  return Key::kUnknown;
}

// Builds the tree from the reader's events with explicit stacks, so that the
// depth of the file never becomes depth of recursion.
class Builder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  std::vector<std::unique_ptr<Node>> segments;  // the decoded "format"
  std::string error;

  bool null() { return scalar(Kind::kNull, json()); }
  bool boolean(bool v) { return scalar(Kind::kBool, json(v)); }
  bool number_integer(number_integer_t v) { return scalar(Kind::kNumber, json(v)); }
  bool number_unsigned(number_unsigned_t v) { return scalar(Kind::kNumber, json(v)); }
  bool number_float(number_float_t v, const string_t&) { return scalar(Kind::kNumber, json(v)); }
  bool string(string_t& v) { return scalar(Kind::kString, json(std::move(v))); }
  bool binary(binary_t&) { return typeError("binary"); }

  bool start_object(std::size_t) {
    if (!deeper()) return false;
    Frame& f = frames_.back();
    if (f.kind == Frame::kSkip) return push(Frame::kSkip);
    if (f.kind == Frame::kValue || f.kind == Frame::kComponents) return startValue(json::object());
    if (f.kind == Frame::kTop) {  // the file itself
      return push(Frame::kSpec);
    }
    if (f.kind == Frame::kNodeList) return pushNode(f.discard);
    if (f.kind == Frame::kSpec || f.kind == Frame::kNode) {
      switch (f.pending) {
        case Key::kUnknown: return push(Frame::kSkip);
        case Key::kParent: return pushNode(true);
        default: return typeError("object");
      }
    }
    return typeError("object");
  }

  bool start_array(std::size_t) {
    if (!deeper()) return false;
    Frame& f = frames_.back();
    if (f.kind == Frame::kSkip) return push(Frame::kSkip);
    if (f.kind == Frame::kValue || f.kind == Frame::kComponents) return startValue(json::array());
    if (f.kind == Frame::kSpec || f.kind == Frame::kNode) {
      switch (f.pending) {
        case Key::kUnknown: return push(Frame::kSkip);
        case Key::kFormat:
        case Key::kChildren: {
          bool discard = f.discard;
          push(Frame::kNodeList);
          frames_.back().discard = discard;
          return true;
        }
        case Key::kComponents:
          push(Frame::kComponents);
          frames_.back().discard = frames_[frames_.size() - 2].discard;
          return true;
        default: return typeError("array");
      }
    }
    return typeError("array");
  }

  bool key(string_t& k) {
    Frame& f = frames_.back();
    if (f.kind == Frame::kValue) {
      f.key = std::move(k);
    } else if (f.kind == Frame::kSpec || f.kind == Frame::kNode) {
      f.pending = Classify(k, f.kind == Frame::kSpec);
    }
    return true;
  }

  bool end_object() { return end(); }
  bool end_array() { return end(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (error.empty()) error = ex.what();
    return false;
  }

 private:
  enum class Kind { kNull, kBool, kNumber, kString };

  struct Frame {
    enum Type { kTop, kSpec, kNode, kNodeList, kComponents, kValue, kSkip } kind;
    explicit Frame(Type t) : kind(t) {}
    bool discard = false;                         // inside a "parent" key: validated, then dropped
    Key pending = Key::kUnknown;                  // kSpec, kNode: the key whose value comes next
    std::unique_ptr<Node> node;                // kNode
    std::vector<std::unique_ptr<Node>> nodes;  // kNodeList
    std::vector<json> values;                     // kComponents
    json value;                                   // kValue: the array or object being built
    std::string key;                              // kValue objects: the member's key
  };

  static std::vector<Frame> Initial() {
    std::vector<Frame> v;
    v.emplace_back(Frame::kTop);
    return v;
  }

  bool deeper() {
    if (++depth_ > kMaxDepth) {
      error = "exceeded max depth";
      return false;
    }
    return true;
  }

  bool push(Frame::Type t) {
    frames_.emplace_back(t);
    return true;
  }

  bool pushNode(bool discard) {
    push(Frame::kNode);
    frames_.back().discard = discard;
    frames_.back().node = std::make_unique<Node>();
    return true;
  }

  bool typeError(const char* what) {
    if (error.empty()) {
      std::string where = "the file";
      const Frame& f = frames_.back();
      static const char* const kNames[] = {"", "format", "name", "description", "mandatory",
                                           "components", "children", "parent"};
      if (f.kind == Frame::kSpec || f.kind == Frame::kNode) where = std::string("\"") + kNames[static_cast<int>(f.pending)] + "\"";
      if (f.kind == Frame::kNodeList) where = "a node";
      error = std::string("cannot unmarshal ") + what + " into " + where;
    }
    return false;
  }

  // Adds a finished value to the container or key that is waiting for it.
  bool startValue(json container) {
    push(Frame::kValue);
    frames_.back().value = std::move(container);
    return true;
  }

  bool addValue(json v) {
    Frame& f = frames_.back();
    if (f.kind == Frame::kComponents) {
      f.values.push_back(std::move(v));
    } else if (f.value.is_array()) {
      f.value.push_back(std::move(v));
    } else {
      f.value[f.key] = std::move(v);
    }
    return true;
  }

  bool scalar(Kind kind, json v) {
    if (frames_.empty()) return true;  // before start: not reached
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::kSkip:
        return true;
      case Frame::kComponents:
      case Frame::kValue:
        return addValue(std::move(v));
      case Frame::kTop:
        // A file holding only null decodes to nothing.
        return kind == Kind::kNull ? true : typeError(kindName(kind));
      case Frame::kNodeList:
        return typeError(kind == Kind::kNull ? "null" : kindName(kind));
      case Frame::kSpec:
      case Frame::kNode:
        return assign(f, kind, std::move(v));
    }
    return true;
  }

  static const char* kindName(Kind k) {
    switch (k) {
      case Kind::kNull: return "null";
      case Kind::kBool: return "bool";
      case Kind::kNumber: return "number";
      case Kind::kString: return "string";
    }
    return "";
  }

  // A scalar under a known key. Null leaves a text or a flag as it was and
  // empties a list, as for an absent key.
  bool assign(Frame& f, Kind kind, json v) {
    if (f.pending == Key::kUnknown) return true;
    if (kind == Kind::kNull) {
      if (f.pending == Key::kFormat) segments.clear();
      if (f.kind == Frame::kNode && f.pending == Key::kChildren) f.node->Children.clear();
      if (f.kind == Frame::kNode && f.pending == Key::kComponents) f.node->Components.clear();
      return true;
    }
    if (f.kind == Frame::kNode) {
      Node& n = *f.node;
      if (kind == Kind::kString && f.pending == Key::kName) {
        n.Name = v.get<std::string>();
        return true;
      }
      if (kind == Kind::kString && f.pending == Key::kDescription) {
        n.Description = v.get<std::string>();
        return true;
      }
      if (kind == Kind::kBool && f.pending == Key::kMandatory) {
        n.Mandatory = v.get<bool>();
        return true;
      }
    }
    return typeError(kindName(kind));
  }

  bool end() {
    --depth_;
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty()) return true;
    Frame& up = frames_.back();
    switch (f.kind) {
      case Frame::kNode:  // into its list, or dropped when it was a parent link
        if (up.kind == Frame::kNodeList) up.nodes.push_back(std::move(f.node));
        break;
      case Frame::kNodeList:  // the later list replaces an earlier one
        if (up.kind == Frame::kSpec) {
          segments = std::move(f.nodes);
        } else if (up.kind == Frame::kNode) {
          up.node->Children = std::move(f.nodes);
        }
        break;
      case Frame::kComponents:
        if (up.kind == Frame::kNode) up.node->Components = std::move(f.values);
        break;
      case Frame::kValue:
        return addValue(std::move(f.value));
      default:
        break;
    }
    return true;
  }

  std::vector<Frame> frames_ = Initial();
  std::size_t depth_ = 0;
};

}  // namespace

std::unique_ptr<Node> LoadReference(std::string_view text) {
  // The reader would skip a byte-order mark; the format does not allow one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") util::Fail("invalid character 'ï' looking for beginning of value");
  std::string clean = Sanitize(text);
  Builder b;
  bool ok = json::sax_parse(clean, &b, json::input_format_t::json, true, false);
  if (!ok || !b.error.empty()) util::Fail(b.error.empty() ? "invalid structure description" : b.error);
  auto root = std::make_unique<Node>("$");
  root->Children = std::move(b.segments);
  root->FixParents();
  return root;
}

}  // namespace structure
