/*
 * Shows a decoded JSON tree to the template engine as values. DynValue converts scalars directly
 * and wraps an array or object as a pointer to the tree's own container plus a list or map
 * descriptor. The descriptors' callbacks call DynValue again for each child, so a tree is
 * converted only as far as it is read. The tree must outlive such values.
 */
#include "platform/dyn.h"

namespace platform {
const Type* DynArrayType() {
  static const Type kDynArray = [] {
    Type t{.kind = Kind::kList, .name = "[]interface {}", .elem = &kInterfaceType};
    t.list_len = [](const void* l) { return static_cast<const Dyn::Array*>(l)->size(); };
    t.list_at = [](const void* l, size_t i) { return DynValue((*static_cast<const Dyn::Array*>(l))[i]); };
    // Decoded arrays are never nil, even when empty.
    return t;
  }();
  return &kDynArray;
}

const Type* DynObjectType() {
  static const Type kDynObject = [] {
    Type t{.kind = Kind::kMap, .name = "map[string]interface {}", .elem = &kInterfaceType};
    t.map_len = [](const void* m) { return static_cast<const Dyn::Object*>(m)->size(); };
    t.map_get = [](const void* m, std::string_view key, bool* found) {
      const auto& obj = *static_cast<const Dyn::Object*>(m);
      auto it = obj.find(key);
      // `found` may be null. A missing key gives an invalid Value while a stored null gives an
      // untyped nil, so the two stay distinct.
      if (found) *found = it != obj.end();
      return it == obj.end() ? Value() : DynValue(it->second);
    };
    t.map_each = [](const void* m, void* ctx, MapVisitor visit) {
      for (const auto& [k, v] : *static_cast<const Dyn::Object*>(m)) visit(ctx, k, DynValue(v));
    };
    return t;
  }();
  return &kDynObject;
}

Value DynValue(const Dyn& d) {
  switch (d.kind()) {
    case Dyn::Kind::kNull:
      return Value::Nil();
    case Dyn::Kind::kBool:
      return Value::Bool(d.AsBool());
    case Dyn::Kind::kNumber:
      return Value::Float(d.AsNumber());
    case Dyn::Kind::kString:
      return Value::String(d.AsString());
    case Dyn::Kind::kArray:
      return Value::Of(DynArrayType(), &d.AsArray());
    case Dyn::Kind::kObject:
      return Value::Of(DynObjectType(), &d.AsObject());
  }
  return Value();
}

}  // namespace platform
