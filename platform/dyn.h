// Dynamic data: the untyped tree that decoded JSON becomes, seen by the
// template engine as JSON decoded into an empty interface: null, bool, float64, string, []interface {} and
// map[string]interface {} (keys in sorted order).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/value.h"
#include "util/result.h"

namespace platform {

class Dyn {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  using Array = std::vector<Dyn>;
  // Keys in ascending byte order; one entry per key.
  using Object = std::map<std::string, Dyn, std::less<>>;

  // null.
  Dyn() = default;
  explicit Dyn(bool b) : v_(b) {}
  explicit Dyn(double d) : v_(d) {}
  explicit Dyn(std::string s) : v_(std::move(s)) {}
  explicit Dyn(const char* s) : v_(std::string(s)) {}
  explicit Dyn(Array a) : v_(std::move(a)) {}
  explicit Dyn(Object o) : v_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return kind() == Kind::kNull; }

  // Accessors; each requires the matching kind.
  bool AsBool() const { return std::get<bool>(v_); }
  double AsNumber() const { return std::get<double>(v_); }
  const std::string& AsString() const { return std::get<std::string>(v_); }
  const Array& AsArray() const { return std::get<Array>(v_); }
  const Object& AsObject() const { return std::get<Object>(v_); }
  Array& MutableArray() { return std::get<Array>(v_); }
  Object& MutableObject() { return std::get<Object>(v_); }

  friend bool operator==(const Dyn& a, const Dyn& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

// Decodes one JSON text (with optional surrounding white space) into a Dyn.
// Numbers become doubles, objects keep the last of duplicate keys, invalid
// UTF-8 in strings and lone surrogate escapes become U+FFFD. Nesting deeper
// than 10000 is rejected ("exceeded max depth"). Errors are worded e.g.
// "unexpected end of JSON input" or "invalid character 'x' looking for
// beginning of value" (see platform/json_reader.h).
util::Result<Dyn> DecodeJson(std::string_view text);

// The descriptors of decoded arrays and objects.
const Type* DynArrayType();   // "[]interface {}"
const Type* DynObjectType();  // "map[string]interface {}"

// A Value viewing `d` without copying: null is an untyped nil, a number a
// float64, an array a list, an object a map whose missing keys give no value.
Value DynValue(const Dyn& d);

template <>
struct Describe<Dyn> {
  static const Type* Get() { return &kInterfaceType; }
  static Value ValueOf(const Dyn& d) { return DynValue(d); }
};

}  // namespace platform
