/*
 * Keeps a JSON value as a tree of tagged nodes and converts it from and to text. ParseJson hands a
 * JsonBuilder to the platform's reader, whose events fill a stack of open containers; a finished
 * container moves into its parent, and the outermost one becomes the root. AppendTo walks the tree
 * the other way. Numbers carry both a double for computing and a literal for writing.
 */
#include "check/lsp/json_value.h"

#include <cmath>

#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace check::lsp {
namespace {

// Protocol messages nest a few levels; deeper texts are refused so that
// nothing below recurses far.
constexpr int kMostDepth = 64;
const util::Error ErrTooDeep = util::Error::Fixed("JSON nested too deeply");

}  // namespace

Json Json::Bool(bool b) {
  Json j;
  j.kind_ = Kind::kBool;
  j.bool_ = b;
  return j;
}

Json Json::Number(double d) {
  Json j;
  j.kind_ = Kind::kNumber;
  j.number_ = d;
  return j;
}

// The digits are kept as text because a double cannot hold every integer above 2^53; AppendTo
// writes them exactly.
Json Json::Integer(long long i) {
  Json j = Number(static_cast<double>(i));
  j.text_ = std::to_string(i);
  return j;
}

Json Json::String(std::string s) {
  Json j;
  j.kind_ = Kind::kString;
  j.text_ = std::move(s);
  return j;
}

Json Json::Array() {
  Json j;
  j.kind_ = Kind::kArray;
  return j;
}

Json Json::Object() {
  Json j;
  j.kind_ = Kind::kObject;
  return j;
}

long long Json::AsInteger(long long lo, long long hi, long long fallback) const {
  // The range test is negated so that NaN, which fails both comparisons, also gives the fallback.
  // The test comes before the cast because casting a double outside the range of long long is
  // undefined.
  if (kind_ != Kind::kNumber || !(number_ >= static_cast<double>(lo) && number_ <= static_cast<double>(hi)) ||
      std::floor(number_) != number_)
    return fallback;
  return static_cast<long long>(number_);
}

const Json& Json::operator[](std::string_view key) const {
  // One shared null outlives each call, so lookups can return a reference and be chained through
  // missing members.
  static const Json kNull;
  if (kind_ != Kind::kObject) return kNull;
  // The last of repeated keys wins, as JSON decoders commonly do.
  for (auto it = members_.rbegin(); it != members_.rend(); ++it)
    if (it->first == key) return it->second;
  return kNull;
}

bool Json::Has(std::string_view key) const {
  for (const Member& m : members_)
    if (m.first == key) return true;
  return false;
}

// A replaced member keeps its place, so members are written in the order in which they were first
// added.
Json& Json::Set(std::string key, Json value) {
  for (Member& m : members_) {
    if (m.first == key) {
      m.second = std::move(value);
      return *this;
    }
  }
  members_.emplace_back(std::move(key), std::move(value));
  return *this;
}

Json& Json::Push(Json value) {
  elements_.push_back(std::move(value));
  return *this;
}

void Json::AppendTo(std::string* out) const {
  switch (kind_) {
    case Kind::kNull:
      *out += "null";
      break;
    case Kind::kBool:
      *out += bool_ ? "true" : "false";
      break;
    // A literal is written back as it was read: 1e2 stays 1e2.
    case Kind::kNumber:
      *out += text_.empty() ? std::to_string(static_cast<long long>(number_)) : text_;
      break;
    case Kind::kString:
      platform::AppendJsonString(text_, out);
      break;
    case Kind::kArray:
      *out += '[';
      for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i > 0) *out += ',';
        // Recursion goes as deep as the tree, which for parsed values is at most kMostDepth
        // containers.
        elements_[i].AppendTo(out);
      }
      *out += ']';
      break;
    case Kind::kObject:
      *out += '{';
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) *out += ',';
        platform::AppendJsonString(members_[i].first, out);
        *out += ':';
        members_[i].second.AppendTo(out);
      }
      *out += '}';
      break;
  }
}

std::string Json::Text() const {
  std::string out;
  AppendTo(&out);
  return out;
}

// Builds the tree from the reader's parts: a stack of open arrays and
// objects, each object with the key its next value goes under.
class JsonBuilder final : public platform::JsonHandler {
 public:
  Json Take() { return std::move(root_); }

  util::Error Null() override { return Add(Json()); }
  util::Error Bool(bool b) override { return Add(Json::Bool(b)); }
  util::Error Number(std::string_view literal, double value) override {
    Json j = Json::Number(value);
    // Replaces the empty text left by Number, so that large or unusual numbers survive being read
    // and written again.
    j.text_ = std::string(literal);
    return Add(std::move(j));
  }
  util::Error String(std::string text) override { return Add(Json::String(std::move(text))); }
  util::Error StartObject() override { return Open(Json::Object()); }
  util::Error Key(std::string key) override {
    // The key waits here until its value is complete, which for a nested container is only at its
    // end.
    keys_.back() = std::move(key);
    return {};
  }
  util::Error EndObject() override { return Close(); }
  util::Error StartArray() override { return Open(Json::Array()); }
  util::Error EndArray() override { return Close(); }

 private:
  // Puts a finished value where it belongs: the root when nothing is open, else the innermost
  // array or object. Repeated keys are all kept here.
  util::Error Add(Json v) {
    if (open_.empty()) {
      root_ = std::move(v);
    } else if (open_.back().kind_ == Json::Kind::kArray) {
      open_.back().elements_.push_back(std::move(v));
    } else {
      open_.back().members_.emplace_back(std::move(keys_.back()), std::move(v));
    }
    return {};
  }
  util::Error Open(Json container) {
    // With 64 containers open, the next one is refused.
    if (open_.size() >= kMostDepth) return ErrTooDeep;
    open_.push_back(std::move(container));
    // Arrays get an unused key as well, so keys_ and open_ stay the same length and their last
    // entries belong together.
    keys_.emplace_back();
    return {};
  }
  util::Error Close() {
    // The container leaves both stacks before Add runs, so that Add sees its parent, and the
    // parent's key, on top.
    Json done = std::move(open_.back());
    open_.pop_back();
    keys_.pop_back();
    return Add(std::move(done));
  }

  Json root_;
  std::vector<Json> open_;
  std::vector<std::string> keys_;
};

util::Result<Json> ParseJson(std::string_view text) {
  JsonBuilder b;
  // On failure the caller gets null with the error, not the part of the tree built so far.
  if (util::Error err = platform::ReadJson(text, b)) return {Json(), err};
  return {b.Take(), {}};
}

}  // namespace check::lsp
