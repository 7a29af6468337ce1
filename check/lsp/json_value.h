// JSON values as the language server reads and writes them: a small tree
// built with the project's JSON reader, written back in compact form.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace check::lsp {

class Json {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  using Member = std::pair<std::string, Json>;

  Json() = default;
  static Json Bool(bool b);
  static Json Number(double d);
  static Json Integer(long long i);
  static Json String(std::string s);
  static Json Array();
  static Json Object();

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  bool IsString() const { return kind_ == Kind::kString; }
  bool IsNumber() const { return kind_ == Kind::kNumber; }
  bool IsObject() const { return kind_ == Kind::kObject; }
  bool IsArray() const { return kind_ == Kind::kArray; }

  bool AsBool() const { return kind_ == Kind::kBool && bool_; }
  double AsNumber() const { return kind_ == Kind::kNumber ? number_ : 0; }
  // The number when it is a whole number within [lo, hi]; else `fallback`.
  long long AsInteger(long long lo, long long hi, long long fallback) const;
  const std::string& AsString() const { return text_; }
  // A number as written in the text it was read from (empty otherwise).
  const std::string& NumberLiteral() const { return text_; }
  const std::vector<Json>& Elements() const { return elements_; }
  const std::vector<Member>& Members() const { return members_; }

  // The member's value, or a null value when this is no object or lacks it.
  const Json& operator[](std::string_view key) const;
  // Whether this is an object with that member.
  bool Has(std::string_view key) const;
  // Sets (or adds) a member of an object; returns *this for chaining.
  Json& Set(std::string key, Json value);
  // Appends an element to an array.
  Json& Push(Json value);

  // The compact JSON text of the value.
  void AppendTo(std::string* out) const;
  std::string Text() const;

 private:
  friend class JsonBuilder;
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  double number_ = 0;
  std::string text_;  // a string's value, a number's literal
  std::vector<Json> elements_;
  std::vector<Member> members_;
};

// Parses one JSON text; a syntax error gives its text.
util::Result<Json> ParseJson(std::string_view text);

}  // namespace check::lsp
