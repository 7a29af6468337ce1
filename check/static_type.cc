/*
 * Walks one root value to collect a sample instance of each record it reaches, then answers member
 * lookups from those samples. The constructor does the whole walk and fills instances_ and
 * wanted_; the const methods only read them. A lookup goes from the type to its field table, from
 * there to the stored instance, and takes the field's type from the value held in it.
 */
#include "check/static_type.h"

#include <algorithm>
#include <string>

namespace check {

using platform::Kind;
using platform::Type;
using platform::Value;

StaticType StaticType::Of(const Type* t) {
  if (t == nullptr || t == &platform::kInterfaceType || t == &platform::kNilType || t == &platform::kInvalidType)
    return Any();
  return {Tag::kTyped, t};
}

std::string_view NameOf(const StaticType& t) {
  switch (t.tag) {
    case StaticType::Tag::kTyped:
      return t.type->name;
    case StaticType::Tag::kNil:
      return "<nil>";
    default:
      return "interface {}";
  }
}

namespace {

// The static type of a value read from an instance: its type, unless the
// value is an interface's (nothing, or an untyped nil).
StaticType TypeOfValue(const Value& v) {
  if (!v.IsValid()) return StaticType::Any();
  return StaticType::Of(v.type());
}

// A key no map of the Document holds: the lookup gives the element's zero value.
constexpr std::string_view kAbsentKey = "\x01";

}  // namespace

TypeModel::TypeModel(const Value& root) : root_(TypeOfValue(root)) {
  Visit(root);
  // Pruned only after the full walk, since a type met first through an empty list or null pointer
  // may get its instance later.
  for (auto it = wanted_.begin(); it != wanted_.end();) {
    it = instances_.count((*it)->fields.data()) ? wanted_.erase(it) : std::next(it);
  }
}

void TypeModel::Visit(const Value& v) {
  switch (v.kind()) {
    case Kind::kRecord: {
      const Type* t = v.type();
      if (t->fields.empty() || instances_.count(t->fields.data())) return;
      // Stored before the fields are visited, so a record that leads back to its own type stops at
      // the count check above.
      instances_[t->fields.data()] = v.Object();
      for (const platform::Field& f : t->fields) Visit(v.FieldValue(f));
      return;
    }
    case Kind::kList:
      if (v.Len() > 0) {
        Visit(v.At(0));
      } else if (v.type()->elem && v.type()->elem->kind == Kind::kRecord) {
        wanted_.insert(v.type()->elem);
      }
      return;
    case Kind::kMap:
      // Going through a missing key types the elements even when the map is empty.
      Visit(v.Get(kAbsentKey));
      return;
    case Kind::kNil:
      // The value is nil but its static type is a record: a null record pointer.
      if (v.type()->kind == Kind::kRecord && !v.type()->fields.empty()) wanted_.insert(v.type());
      return;
    default:
      return;
  }
}

Value TypeModel::Instance(const Type* t) const {
  if (t->kind != Kind::kRecord) return Value();
  if (t->fields.empty()) {
    // Nothing is read from a record without fields; any address will do.
    static const char kNothing = 0;
    return Value::Of(t, &kNothing);
  }
  auto it = instances_.find(t->fields.data());
  if (it == instances_.end()) return Value();
  // Pairs the stored address with the t asked for, so T and *T share one instance.
  return Value::Of(t, it->second);
}

StaticMember TypeModel::Find(const Type* t, std::string_view name) const {
  StaticMember m;
  if (t->kind != Kind::kRecord) {
    for (const platform::Method& method : t->methods) {
      if (method.name == name) {
        m.method = &method;
        break;
      }
    }
    return m;
  }
  Value rec = Instance(t);
  if (!rec.IsValid()) {
    m.known = false;
    return m;
  }
  Value holder;
  if ((m.method = rec.FindMethod(name, &holder)) != nullptr) return m;
  // holder is the record that owns the field, an embedded one if the field is promoted, so the
  // value must be read from it and not from rec.
  if ((m.field = rec.FindField(name, &holder)) != nullptr) m.type = TypeOfValue(holder.FieldValue(*m.field));
  return m;
}

void TypeModel::AddNames(const Value& rec, std::vector<std::string_view>& out, int depth) const {
  const Type* t = rec.type();
  for (const platform::Method& m : t->methods) out.push_back(m.name);
  // Depth starts at 0, so records at depths 0 to 8 list their fields and one at depth 9 adds just
  // its methods.
  if (rec.kind() != Kind::kRecord || depth > 8) return;
  for (const platform::Field& f : t->fields) {
    if (!f.hidden) out.push_back(f.name);
    if (!f.embedded) continue;
    Value inner = rec.FieldValue(f);
    if (inner.kind() == Kind::kRecord || inner.kind() == Kind::kTime) AddNames(inner, out, depth + 1);
  }
}

std::vector<std::string_view> TypeModel::MemberNames(const Type* t) const {
  std::vector<std::string_view> out;
  if (t->kind == Kind::kRecord) {
    Value rec = Instance(t);
    if (rec.IsValid()) AddNames(rec, out, 0);
  } else {
    for (const platform::Method& m : t->methods) out.push_back(m.name);
  }
  return out;
}

std::vector<std::string_view> TypeModel::Uninstanced() const {
  std::vector<std::string_view> out;
  for (const Type* t : wanted_) out.push_back(t->name);
  // The set has no fixed order; sorting keeps the result stable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace check
