// The static types of template values: what a value is known to be before
// any record exists, and the record descriptions (platform::Type) that the
// engine reads the Document through, used as the checker's type model.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/value.h"

namespace check {

// What the checker knows of one value.
struct StaticType {
  enum class Tag : std::uint8_t {
    kAny,      // known only at run time: interface values, .Extra, -extra-data
    kNoValue,  // certainly no value: dot of a template called without a value
    kNil,      // the untyped nil constant, as a builtin receives it
    kTyped,    // a value of `type`
  };
  Tag tag = Tag::kAny;
  const platform::Type* type = nullptr;  // with kTyped

  static StaticType Any() { return {}; }
  static StaticType NoValue() { return {Tag::kNoValue, nullptr}; }
  static StaticType Nil() { return {Tag::kNil, nullptr}; }
  // A value of type t; interface {}, untyped nil and no type give kAny.
  static StaticType Of(const platform::Type* t);

  bool IsAny() const { return tag == Tag::kAny; }
  bool IsTyped() const { return tag == Tag::kTyped; }
  // The kind of a typed value (Kind::kInvalid otherwise).
  platform::Kind kind() const { return IsTyped() ? type->kind : platform::Kind::kInvalid; }

  friend bool operator==(const StaticType&, const StaticType&) = default;
};

// The type name as the engine's error texts print it.
std::string_view NameOf(const StaticType& t);

// A member of a static type, found as the executor finds it.
struct StaticMember {
  bool known = true;                         // false: the type's members cannot be told
  const platform::Method* method = nullptr;  // a method (own or promoted)
  const platform::Field* field = nullptr;    // else a field (own or promoted)
  StaticType type;                           // the field's type
};

// The record descriptions reachable from one root value, each with one
// instance of its record to read field types from (a field's type is the
// type of the value its accessor gives). The root must outlive the model,
// and each of its lists of records should hold one element, so that the
// element's fields can be typed.
class TypeModel {
 public:
  explicit TypeModel(const platform::Value& root);
  TypeModel(const TypeModel&) = delete;
  TypeModel& operator=(const TypeModel&) = delete;

  // The root's type.
  StaticType Root() const { return root_; }

  // Looks `name` up on a value of type t: methods first (own, then promoted
  // from embedded records), then the fields of records (own, then promoted).
  // Neither found: method and field null. Records without an instance are
  // not known.
  StaticMember Find(const platform::Type* t, std::string_view name) const;

  // The names a template may use on t: visible fields and methods, own and
  // promoted.
  std::vector<std::string_view> MemberNames(const platform::Type* t) const;

  // Names of the record types reached without an instance (their fields
  // then read as kAny).
  std::vector<std::string_view> Uninstanced() const;

 private:
  void Visit(const platform::Value& v);
  // The instance of a record type t as a value, or no value.
  platform::Value Instance(const platform::Type* t) const;
  void AddNames(const platform::Value& rec, std::vector<std::string_view>& out, int depth) const;

  StaticType root_;
  // Record instances by their field table (shared by T and *T).
  std::unordered_map<const platform::Field*, const void*> instances_;
  std::unordered_set<const platform::Type*> wanted_;  // record types met without an instance
};

}  // namespace check
