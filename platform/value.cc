/*
 * Implements the parts of Value that go through type descriptors: finding own and promoted
 * members, calling methods, reading maps and producing text forms, plus the storage of type names
 * made at run time. Member lookup walks embedded records with Search and hands back the member
 * together with the value that holds it, since accessors and methods must run on that holder.
 * Values read out of another value take over its keep-alive, so they stay usable after the parent
 * is gone.
 */
#include "platform/value.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace platform {

Value Value::TypedOwned(const Type* t, std::string s) {
  // The view must be taken from the heap copy, not from s: moving a short string can change where
  // its characters live. Moving p into owner_ leaves that copy in place.
  auto p = std::make_shared<const std::string>(std::move(s));
  Value v = Typed(t, *p);
  v.owner_ = std::move(p);
  return v;
}

namespace {

// Where a promoted member was found, and how deep (0: the record's own).
struct Found {
  const Field* field = nullptr;
  const Method* method = nullptr;
  Value holder;
  int depth = 0;
  bool ambiguous = false;
};

// The shallowest member called `name` of record `rec` at depth >= `depth`;
// two at the same shallowest depth make the name ambiguous, as promotion
// rules say, and then it is not found at all.
void Search(const Value& rec, std::string_view name, bool methods, int depth, Found& best) {
  if (best.field || best.method) {
    // A deeper match cannot win, but one at equal depth must still be looked for, because it makes
    // the name ambiguous.
    if (depth > best.depth) return;
  }
  const Type* t = rec.type();
  bool here = false;
  if (methods) {
    for (const Method& m : t->methods) {
      if (m.name == name) {
        if ((best.field || best.method) && best.depth == depth) {
          best.ambiguous = true;
        } else {
          // Reached for the first match or a shallower one. The walk is depth-first, so a match at
          // depth 2 may be found before one at depth 1; replacing the whole record also clears an
          // ambiguity noted deeper down.
          best = Found{nullptr, &m, rec, depth, false};
        }
        here = true;
        break;
      }
    }
  } else {
    for (const Field& f : t->fields) {
      if (f.name == name) {
        if ((best.field || best.method) && best.depth == depth) {
          best.ambiguous = true;
        } else {
          best = Found{&f, nullptr, rec, depth, false};
        }
        here = true;
        break;
      }
    }
  }
  // A member found here hides those of the same name further in.
  if (here) return;
  for (const Field& f : t->fields) {
    if (!f.embedded) continue;
    Value inner = rec.FieldValue(f);
    // This also skips embedded pointers that are nil, which have no record to search.
    if (inner.kind() != Kind::kRecord && inner.kind() != Kind::kTime) continue;
    Search(inner, name, methods, depth + 1, best);
  }
}

}  // namespace

const Field* Value::FindField(std::string_view name, Value* holder) const {
  if (kind_ != Kind::kRecord) return nullptr;
  Found best;
  Search(*this, name, false, 0, best);
  if (best.ambiguous || !best.field) return nullptr;
  if (holder) *holder = best.holder;
  return best.field;
}

Value Value::FieldValue(std::string_view name, bool* found) const {
  Value holder;
  const Field* f = FindField(name, &holder);
  if (found) *found = f != nullptr;
  if (!f) return Value();
  return holder.FieldValue(*f);
}

const Method* Value::FindMethod(std::string_view name, Value* receiver) const {
  if (!IsValid()) return nullptr;
  // Own methods work for other kinds too, such as named integers, and for typed nils; promotion
  // below needs a record.
  for (const Method& m : type_->methods) {
    if (m.name == name) {
      if (receiver) *receiver = *this;
      return &m;
    }
  }
  if (kind_ != Kind::kRecord) return nullptr;
  Found best;
  for (const Field& f : type_->fields) {
    if (!f.embedded) continue;
    Value inner = FieldValue(f);
    if (inner.kind() != Kind::kRecord && inner.kind() != Kind::kTime) continue;
    // The search starts at depth 1 because the record's own methods were already tried.
    Search(inner, name, true, 1, best);
  }
  if (best.ambiguous || !best.method) return nullptr;
  if (receiver) *receiver = best.holder;
  return best.method;
}

CallResult Value::Call(const Method& m, std::span<const Value> args) const { return m.call(*this, args); }

size_t Value::Len() const {
  switch (kind_) {
    case Kind::kList:
      return type_->list_len(u_.p);
    case Kind::kMap:
      return type_->map_len(u_.p);
    case Kind::kString:
    case Kind::kError:
      return AsString().size();
    default:
      // Nil values end up here too, so a nil list or map has length 0.
      return 0;
  }
}

Value Value::Get(std::string_view key, bool* found) const {
  bool f = false;
  Value v = type_->map_get(u_.p, key, &f);
  if (found) *found = f;
  return Adopt(std::move(v));
}

std::vector<std::string_view> Value::SortedKeys() const {
  std::vector<std::string_view> keys;
  keys.reserve(Len());
  // No sorting happens here: the order is the ascending one that map_each promises.
  ForEachEntry([&](std::string_view k, const Value&) { keys.push_back(k); });
  return keys;
}

bool Value::AppendTextForm(std::string* out) const {
  // A nil may still carry a type with a text function; returning early keeps that function from
  // running without an object.
  if (kind_ == Kind::kInvalid || kind_ == Kind::kNil) return false;
  if (type_->text) {
    type_->text(*this, out);
    return true;
  }
  // Error comes before String, so a type with both prints its error text.
  for (std::string_view name : {std::string_view("Error"), std::string_view("String")}) {
    Value recv;
    const Method* m = FindMethod(name, &recv);
    if (m && m->params.empty() && !m->variadic) {
      CallResult r = recv.Call(*m, {});
      if (r.value.kind() == Kind::kString || r.value.kind() == Kind::kError) {
        out->append(r.value.AsString());
        return true;
      }
    }
  }
  // Plain errors such as kErrorType have neither a text function nor methods, so their message is
  // used directly.
  if (kind_ == Kind::kError) {
    out->append(AsString());
    return true;
  }
  return false;
}

namespace detail {

std::string_view InternName(std::string name) {
  // A deque never moves its elements, so the views stay valid. Types are
  // described on first use, on whichever thread meets them.
  static std::deque<std::string>* names = new std::deque<std::string>();
  // Neither object is ever deleted, so names stay readable while static objects are destroyed at
  // exit.
  static std::mutex* mu = new std::mutex();
  std::lock_guard<std::mutex> lock(*mu);
  // Equal names are not merged: each call stores another string for good, so call this once per
  // descriptor.
  names->push_back(std::move(name));
  return names->back();
}

std::string_view InternJoined(std::string_view prefix, std::string_view name) {
  std::string joined;
  joined.reserve(prefix.size() + name.size());
  joined.append(prefix);
  joined.append(name);
  return InternName(std::move(joined));
}

Type PointerTypeFrom(const Type* target) {
  // The copy shares the target's field and method tables and its accessors, which works because
  // both kinds of value hold the object's address as payload. For a target named "int" the new
  // name is "*int".
  Type t = *target;
  t.name = InternJoined("*", target->name);
  t.pointer = true;
  t.target = target;
  return t;
}

}  // namespace detail

}  // namespace platform
