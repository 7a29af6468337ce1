#include "structure/load_structure_description.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/json_reader.h"
#include "util/unexpected.h"

namespace structure {
namespace {

// The keys the format knows, matched without regard to letter case.
enum class Field { kUnknown, kFormat, kName, kDescription, kMandatory, kComponents, kChildren, kParent };

// Folds a key to lower-case ASCII, as case-insensitive key matching does;
// the two non-ASCII letters that fold to ASCII ones (long s, Kelvin sign)
// become "s" and "k". Any other non-ASCII byte cannot match a key.
Field Classify(std::string_view key, bool top) {
  std::string folded;
  for (std::size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
      folded.push_back(platform::AsciiLower(key[i]));
    } else if (key.substr(i, 2) == "\xC5\xBF") {
      folded.push_back('s'), i += 1;
    } else if (key.substr(i, 3) == "\xE2\x84\xAA") {
      folded.push_back('k'), i += 2;
    } else {
      return Field::kUnknown;
    }
  }
  if (top) return folded == "format" ? Field::kFormat : Field::kUnknown;
  if (folded == "name") return Field::kName;
  if (folded == "description") return Field::kDescription;
  if (folded == "mandatory") return Field::kMandatory;
  if (folded == "components") return Field::kComponents;
  if (folded == "children") return Field::kChildren;
  if (folded == "parent") return Field::kParent;
  return Field::kUnknown;
}

// Builds the tree from the reader's parts with an explicit stack, so that
// the depth of the file never becomes depth of recursion (the reader bounds
// the depth at 10000).
class Builder : public platform::JsonHandler {
 public:
  std::vector<std::unique_ptr<FormatNode>> segments;  // the decoded "format"

  util::Error Null() override { return Scalar(Kind::kNull); }
  util::Error Bool(bool v) override { return Scalar(Kind::kBool, {}, v); }
  util::Error Number(std::string_view, double) override { return Scalar(Kind::kNumber); }
  util::Error String(std::string v) override { return Scalar(Kind::kString, std::move(v)); }

  util::Error StartObject() override {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::kSkip:
        return Push(Frame::kSkip);
      case Frame::kTop:
        return Push(Frame::kSpec);  // the file itself
      case Frame::kNodeList:
        return PushNode(f.discard);
      case Frame::kSpec:
      case Frame::kNode:
        switch (f.pending) {
          case Field::kUnknown:
            return Push(Frame::kSkip);
          case Field::kParent:
            return PushNode(true);
          default:
            return TypeError("object");
        }
    }
    return TypeError("object");
  }

  util::Error StartArray() override {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::kSkip:
        return Push(Frame::kSkip);
      case Frame::kSpec:
      case Frame::kNode:
        switch (f.pending) {
          case Field::kUnknown:
          case Field::kComponents:  // any values, never consulted
            return Push(Frame::kSkip);
          case Field::kFormat:
          case Field::kChildren: {
            bool discard = f.discard;
            if (util::Error err = Push(Frame::kNodeList)) return err;
            frames_.back().discard = discard;
            return util::Error();
          }
          default:
            return TypeError("array");
        }
      default:
        return TypeError("array");
    }
  }

  util::Error Key(std::string k) override {
    Frame& f = frames_.back();
    if (f.kind == Frame::kSpec || f.kind == Frame::kNode) f.pending = Classify(k, f.kind == Frame::kSpec);
    return util::Error();
  }

  util::Error EndObject() override { return End(); }
  util::Error EndArray() override { return End(); }

 private:
  enum class Kind { kNull, kBool, kNumber, kString };

  struct Frame {
    enum Type { kTop, kSpec, kNode, kNodeList, kSkip } kind;
    explicit Frame(Type t) : kind(t) {}
    bool discard = false;                            // inside a "parent" key: validated, then dropped
    Field pending = Field::kUnknown;                 // kSpec, kNode: the key whose value comes next
    std::unique_ptr<FormatNode> node;                // kNode
    std::vector<std::unique_ptr<FormatNode>> nodes;  // kNodeList
  };

  static std::vector<Frame> Initial() {
    std::vector<Frame> v;
    v.emplace_back(Frame::kTop);
    return v;
  }

  util::Error Push(Frame::Type t) {
    frames_.emplace_back(t);
    return util::Error();
  }

  util::Error PushNode(bool discard) {
    if (util::Error err = Push(Frame::kNode)) return err;
    frames_.back().discard = discard;
    frames_.back().node = std::make_unique<FormatNode>();
    return util::Error();
  }

  util::Error TypeError(const char* what) {
    std::string where = "the file";
    const Frame& f = frames_.back();
    static const char* const kNames[] = {"",          "format",     "name",     "description",
                                         "mandatory", "components", "children", "parent"};
    if (f.kind == Frame::kSpec || f.kind == Frame::kNode)
      where = std::string("\"") + kNames[static_cast<int>(f.pending)] + "\"";
    if (f.kind == Frame::kNodeList) where = "a node";
    return util::Error::New(std::string("cannot unmarshal ") + what + " into " + where);
  }

  static const char* KindName(Kind k) {
    switch (k) {
      case Kind::kNull:
        return "null";
      case Kind::kBool:
        return "bool";
      case Kind::kNumber:
        return "number";
      case Kind::kString:
        return "string";
    }
    return "";
  }

  util::Error Scalar(Kind kind, std::string text = {}, bool flag = false) {
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::kSkip:
        return util::Error();
      case Frame::kTop:
        // A file holding only null decodes to nothing.
        return kind == Kind::kNull ? util::Error() : TypeError(KindName(kind));
      case Frame::kNodeList:
        return TypeError(KindName(kind));
      case Frame::kSpec:
      case Frame::kNode:
        return Assign(f, kind, std::move(text), flag);
    }
    return util::Error();
  }

  // A scalar under a known key. Null leaves a text or a flag as it was and
  // empties a list, as for an absent key.
  util::Error Assign(Frame& f, Kind kind, std::string text, bool flag) {
    if (f.pending == Field::kUnknown) return util::Error();
    if (kind == Kind::kNull) {
      if (f.pending == Field::kFormat) segments.clear();
      if (f.kind == Frame::kNode && f.pending == Field::kChildren) f.node->children.clear();
      return util::Error();
    }
    if (f.kind == Frame::kNode) {
      FormatNode& n = *f.node;
      if (kind == Kind::kString && f.pending == Field::kName) {
        n.name = std::move(text);
        return util::Error();
      }
      // A description is a text, never consulted.
      if (kind == Kind::kString && f.pending == Field::kDescription) return util::Error();
      if (kind == Kind::kBool && f.pending == Field::kMandatory) {
        n.mandatory = flag;
        return util::Error();
      }
    }
    return TypeError(KindName(kind));
  }

  util::Error End() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    Frame& up = frames_.back();  // the top frame is never closed
    switch (f.kind) {
      case Frame::kNode:  // into its list, or dropped when it was a parent link
        if (up.kind == Frame::kNodeList) up.nodes.push_back(std::move(f.node));
        break;
      case Frame::kNodeList:  // the later list replaces an earlier one
        if (up.kind == Frame::kSpec) {
          segments = std::move(f.nodes);
        } else if (up.kind == Frame::kNode) {
          up.node->children = std::move(f.nodes);
        }
        break;
      default:
        break;
    }
    return util::Error();
  }

  std::vector<Frame> frames_ = Initial();
};

}  // namespace

std::unique_ptr<FormatNode> LoadStructureDescription(std::string_view text) {
  Builder b;
  if (util::Error err = platform::ReadJson(text, b)) util::ThrowUnexpected(std::string(err.Text()));
  auto root = std::make_unique<FormatNode>("$");
  root->children = std::move(b.segments);
  root->FixParents();
  return root;
}

}  // namespace structure
