// The value model: what the template engine, value printing and the JSON
// writer see of the program's data.
//
// A Value is a small, cheap-to-copy handle: a Type descriptor, an inline
// payload (bool, integer, double, text view or a pointer to a C++ object) and
// an optional keep-alive for payloads owned by the value itself (texts built at
// run time, results of functions and methods, decoded JSON). Values that
// borrow (Value::String, Value::Of) must not outlive what they borrow from.
// A short text may also be held inside the value (Value::ShortString): a view
// of it (AsString) then lasts only as long as that one Value object.
//
// Types are descriptors, one per C++ type, made once and never freed. They
// carry the type name that %T prints (Go's spelling), and, per
// kind, the accessors that reflection would give there: record fields and
// methods, list length and elements, map lookup and sorted iteration.
//
// Record owners describe their records by specialising platform::Describe<T>
// next to the record:
//
//   template <> struct platform::Describe<deconstruct::EdiDate> {
//     static const platform::Type* Get();   // defined in the owner's .cc
//   };
//
// and defining a static Type with Kind::kRecord, its Field table (see
// GetMember below) and Method table. Containers of described types
// (std::vector<T>, std::vector<T*>, std::vector<std::shared_ptr<T>>,
// std::map<std::string, T>) and pointers to them are described automatically;
// points in time (platform::Time) are described in platform/time_value.h and
// decoded JSON (platform::Dyn) in platform/dyn.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/error.h"
#include "util/result.h"

namespace platform {

enum class Kind : uint8_t {
  kInvalid,  // no value at all, e.g. a missing key of an interface-valued map
  kNil,      // nil interface, nil pointer, untyped nil
  kBool,
  kInt,
  kFloat,
  kComplex,
  kString,
  kList,
  kMap,
  kRecord,
  kTime,
  kError,
  kFunc,
};

class Value;
struct Type;

// One member of a record.
struct Field {
  std::string_view name;
  // The member's key in JSON; empty means the field name.
  std::string_view json_key = {};
  // Unexported: not visible to templates, not written as JSON; still printed.
  bool hidden = false;
  // Never written as JSON (json:"-").
  bool json_omit = false;
  // An embedded record: its fields and methods are promoted into the
  // enclosing record and its JSON members stand in the enclosing object.
  bool embedded = false;
  // Reads the member of `record` (a pointer to the C++ record). The result may
  // borrow from the record; it never copies texts.
  Value (*get)(const void* record) = nullptr;

  std::string_view JsonKey() const { return json_key.empty() ? name : json_key; }
};

// What a method or function call gives back: a value and, for callables that
// also return an error, the error (empty on success).
using CallResult = util::Result<Value>;

// An operation of a record type that templates may call.
struct Method {
  std::string_view name;
  // Parameter types; nullptr stands for any value (interface{}).
  std::span<const Type* const> params = {};
  // The last parameter takes any number of arguments of its type.
  bool variadic = false;
  // The result type; nullptr means interface{} (any value).
  const Type* result = nullptr;
  // The Go-side signature also returns an error.
  bool returns_error = false;
  // The number of results when not one: none (a list's Swap), or several
  // where the last is no error (a time's Clock gives three). The method exists
  // but templates cannot call it, and `call` is not used.
  uint8_t results = 1;
  // Calls the method. `args` have been checked against `params` by the caller.
  // May be called on worker threads (a range's iterations, a long list's
  // JSON): it follows the rules for code on a worker in util/ordered_jobs.h,
  // leaving the receiver as it was and writing only diagnostics.
  CallResult (*call)(const Value& receiver, std::span<const Value> args) = nullptr;
};

// A named function of the template engine: a method without a receiver.
// `data` is passed back to `call` for functions that need context.
struct Func {
  std::string_view name;
  std::span<const Type* const> params = {};
  bool variadic = false;
  const Type* result = nullptr;
  bool returns_error = false;
  // Like Method::call, may run on worker threads (util/ordered_jobs.h).
  CallResult (*call)(const Func& self, std::span<const Value> args) = nullptr;
  const void* data = nullptr;
};

// Receives one map entry during sorted iteration.
using MapVisitor = void (*)(void* ctx, std::string_view key, const Value& value);

// A type descriptor. Static, never freed; compared by identity.
struct Type {
  Kind kind = Kind::kInvalid;
  // The type name as %T prints it: "string", "[]interface {}",
  // "*document.MedicationPrescription", ...
  std::string_view name;
  // The value refers to a record (or other value) through a pointer: printed
  // &{...} at top level and as an address when nested. A nil pointer is a
  // Value of Kind::kNil with this type.
  bool pointer = false;

  // Records (also used by Time and Error types that have methods).
  std::span<const Field> fields = {};
  std::span<const Method> methods = {};

  // The text form (the type's Error() or String() method) appended to `out`.
  // Used by %v/%s printing and by the template engine when it prints the
  // value. When null, printing looks for a method "Error" or "String" without
  // parameters (also promoted ones).
  void (*text)(const Value& self, std::string* out) = nullptr;

  // A custom JSON form (a MarshalJSON method), appended to `out`: used for
  // points in time. Returns the failure when the value cannot be written.
  util::Error (*json)(const Value& self, std::string* out) = nullptr;

  // Element type of lists and maps (nullptr: interface {}).
  const Type* elem = nullptr;
  // Pointer types: the type pointed to (the same fields and methods, without
  // `pointer`).
  const Type* target = nullptr;
  // Records that are reached through nil references: a zero record, in which
  // the members of a nil one are looked up.
  const void* zero = nullptr;

  // Lists.
  size_t (*list_len)(const void* list) = nullptr;
  Value (*list_at)(const void* list, size_t i) = nullptr;
  // A list that was never filled (a nil slice): JSON null, printed [].
  bool (*list_is_nil)(const void* list) = nullptr;

  // Maps with text keys.
  size_t (*map_len)(const void* map) = nullptr;
  // The entry for `key`; when absent, *found is false and the result is the
  // element type's zero value (Kind::kInvalid for interface elements).
  Value (*map_get)(const void* map, std::string_view key, bool* found) = nullptr;
  // Visits every entry in ascending key order (byte-wise).
  void (*map_each)(const void* map, void* ctx, MapVisitor visit) = nullptr;

  // Lists whose elements live elsewhere (a view into another list): an
  // element read out of one keeps alive what it borrows from by itself, and
  // is not tied to the list's own keep-alive. Range iterations on several
  // threads then do not all count references on that one keep-alive.
  bool elements_live_elsewhere = false;
};

// Built-in types.
inline constexpr Type kInvalidType{.kind = Kind::kInvalid, .name = "<invalid reflect.Value>"};
inline constexpr Type kNilType{.kind = Kind::kNil, .name = "<nil>"};
// interface {}: the element type of []interface {} and map[string]interface {}.
inline constexpr Type kInterfaceType{.kind = Kind::kInvalid, .name = "interface {}"};
inline constexpr Type kBoolType{.kind = Kind::kBool, .name = "bool"};
inline constexpr Type kIntType{.kind = Kind::kInt, .name = "int"};
inline constexpr Type kInt64Type{.kind = Kind::kInt, .name = "int64"};
inline constexpr Type kFloat64Type{.kind = Kind::kFloat, .name = "float64"};
inline constexpr Type kComplex128Type{.kind = Kind::kComplex, .name = "complex128"};
inline constexpr Type kStringType{.kind = Kind::kString, .name = "string"};
// The error made by errors.New / fmt.Errorf.
inline constexpr Type kErrorType{.kind = Kind::kError, .name = "*errors.errorString", .pointer = true};
inline constexpr Type kFuncType{.kind = Kind::kFunc, .name = "func"};

class Value {
 public:
  // No value (Kind::kInvalid).
  Value() = default;

  static Value NoValue() { return Value(); }
  // Untyped nil (%T "<nil>").
  static Value Nil() { return Value(&kNilType, Kind::kNil); }
  // A nil pointer or nil interface of type `t`.
  static Value NilOf(const Type* t) { return Value(t, Kind::kNil); }
  static Value Bool(bool b) {
    Value v(&kBoolType, Kind::kBool);
    v.u_.b = b;
    return v;
  }
  // An "int".
  static Value Int(int64_t i) { return TypedInt(&kIntType, i); }
  // An integer of a named or sized integer type.
  static Value TypedInt(const Type* t, int64_t i) {
    Value v(t, Kind::kInt);
    v.u_.i = i;
    return v;
  }
  // A "float64".
  static Value Float(double d) {
    Value v(&kFloat64Type, Kind::kFloat);
    v.u_.d = d;
    return v;
  }
  // A "complex128".
  static Value Complex(double re, double im) {
    Value v(&kComplex128Type, Kind::kComplex);
    v.u_.c = {re, im};
    return v;
  }
  // A "string" that borrows `s`.
  static Value String(std::string_view s) { return Typed(&kStringType, s); }
  // A "string" that owns its text.
  static Value OwnedString(std::string s) { return TypedOwned(&kStringType, std::move(s)); }
  // The most bytes a text held inside a value can have.
  static constexpr size_t kShortBytes = 16;
  // A "string" holding a copy of s: inside the value itself when s has at
  // most kShortBytes bytes (nothing is allocated), else owned. The text of a
  // short one lives in the Value object: a view of it (AsString) must not
  // outlive that object, nor be kept across a move or assignment to it;
  // copies of the value hold their own copy of the text.
  static Value ShortString(std::string_view s) {
    if (s.size() > kShortBytes) return OwnedString(std::string(s));
    Value v(&kStringType, Kind::kString);
    for (size_t i = 0; i < s.size(); ++i) v.u_.bytes[i] = s[i];
    v.short_ = static_cast<uint8_t>(s.size() + 1);
    return v;
  }
  // A value of a named string type (template.HTML, ...) that borrows `s`.
  static Value Typed(const Type* t, std::string_view s) {
    Value v(t, t->kind);
    v.u_.s = {s.data(), s.size()};
    return v;
  }
  // A value of a named string type that owns its text.
  static Value TypedOwned(const Type* t, std::string s);
  // A value of string type t with the text of v, a value of a string kind,
  // sharing whatever keeps that text alive: the text is not copied.
  static Value Retyped(const Type* t, const Value& v) {
    Value r = v;
    r.type_ = t;
    r.kind_ = t->kind;
    return r;
  }
  // The first n bytes (n at most its length) of v, a value of a string kind:
  // of the same type, sharing whatever keeps the text alive.
  static Value Prefix(const Value& v, size_t n) {
    Value r = v;
    if (r.short_ != 0) {
      r.short_ = static_cast<uint8_t>(n + 1);
    } else {
      r.u_.s.size = n;
    }
    return r;
  }
  // v without its keep-alive, for a caller that keeps v itself alive for as
  // long as it uses the result: no reference is counted.
  static Value Borrow(const Value& v) {
    Value r(v.type_, v.kind_);
    r.u_ = v.u_;
    r.short_ = v.short_;
    return r;
  }
  // An error value ("*errors.errorString") printing as `message`.
  static Value Error(std::string message) { return TypedOwned(&kErrorType, std::move(message)); }
  // An error value of type `t` (Kind::kError) printing as `message`.
  static Value TypedError(const Type* t, std::string message) { return TypedOwned(t, std::move(message)); }
  // A record, list, map, point in time or other object borrowed from data
  // that outlives the value. A null `obj` of a pointer type gives a nil.
  static Value Of(const Type* t, const void* obj) {
    if (obj == nullptr && t->pointer) return NilOf(t);
    Value v(t, t->kind);
    v.u_.p = obj;
    return v;
  }
  // The same, keeping `obj` alive as long as the value (and values read out
  // of it) exist.
  static Value Owned(const Type* t, std::shared_ptr<const void> obj) {
    Value v = Of(t, obj.get());
    v.owner_ = std::move(obj);
    return v;
  }
  // An owned copy of a described object.
  template <class T>
  static Value Make(T obj);
  // A function value.
  static Value FuncOf(const Func* f) {
    Value v(&kFuncType, Kind::kFunc);
    v.u_.p = f;
    return v;
  }

  Kind kind() const { return kind_; }
  // The type; for no value, kInvalidType.
  const Type* type() const { return type_; }
  bool IsValid() const { return kind_ != Kind::kInvalid; }
  bool IsNil() const { return kind_ == Kind::kNil; }

  // Payload accessors; each is only meaningful for its kind.
  bool AsBool() const { return u_.b; }
  int64_t AsInt() const { return u_.i; }
  double AsFloat() const { return u_.d; }
  // The real and imaginary parts of Complex kinds.
  double Real() const { return u_.c.re; }
  double Imag() const { return u_.c.im; }
  // The text of String and Error kinds.
  std::string_view AsString() const {
    if (short_ != 0) return std::string_view(u_.bytes, short_ - 1u);
    return std::string_view(u_.s.data, u_.s.size);
  }
  // The C++ object of Record, List, Map, Time and Func kinds.
  const void* Object() const { return u_.p; }
  template <class T>
  const T* As() const {
    return static_cast<const T*>(u_.p);
  }
  // The keep-alive of an owned payload (may be empty).
  const std::shared_ptr<const void>& Owner() const { return owner_; }

  // Records: the visible or hidden field called `name`, directly or promoted
  // from embedded records (the shallowest wins). Null when there is none.
  // Sets *holder to the record value the field belongs to.
  const platform::Field* FindField(std::string_view name, Value* holder) const;
  // The value of the field called `name`; *found tells whether it exists.
  Value FieldValue(std::string_view name, bool* found = nullptr) const;
  // The value of field `f` of this record (f from type()->fields).
  Value FieldValue(const platform::Field& f) const {
    // Made in place (no move of the value the member's reader just wrote).
    Value v = f.get(u_.p);
    AdoptInto(v);
    return v;
  }
  // Records (and other kinds with methods): the method called `name`, own or
  // promoted; *receiver is set to the value to call it on. Null if none.
  const Method* FindMethod(std::string_view name, Value* receiver) const;
  // Calls `m` on this value.
  CallResult Call(const Method& m, std::span<const Value> args) const;

  // Lists and maps: number of elements; texts: number of bytes.
  size_t Len() const;
  // Lists: element i (i < Len()).
  Value At(size_t i) const {
    Value v = type_->list_at(u_.p, i);
    if (!type_->elements_live_elsewhere) AdoptInto(v);
    return v;
  }
  // Lists: never filled (a nil slice).
  bool IsNilList() const { return kind_ == Kind::kList && type_->list_is_nil && type_->list_is_nil(u_.p); }
  // Maps: the entry for `key` or the element type's zero value.
  Value Get(std::string_view key, bool* found = nullptr) const;
  // Maps: the keys in ascending order (views into the map).
  std::vector<std::string_view> SortedKeys() const;
  // Maps: calls f(key, value) for each entry in ascending key order.
  template <class F>
  void ForEachEntry(F&& f) const {
    struct Ctx {
      F* f;
      const Value* self;
    } ctx{&f, this};
    type_->map_each(u_.p, &ctx, [](void* c, std::string_view key, const Value& v) {
      auto* x = static_cast<Ctx*>(c);
      (*x->f)(key, x->self->Adopt(v));
    });
  }

  // The text form of this value when its type has one (Error() or String(),
  // own or promoted): appends it to `out` and returns true.
  bool AppendTextForm(std::string* out) const;

 private:
  Value(const Type* t, Kind k) : type_(t), kind_(k) {}
  // A value read out of this one keeps this one's payload alive.
  void AdoptInto(Value& child) const {
    if (owner_ && !child.owner_) child.owner_ = owner_;
  }
  Value Adopt(Value child) const {
    if (owner_ && !child.owner_) child.owner_ = owner_;
    return child;
  }

  struct Str {
    const char* data;
    size_t size;
  };
  struct Cx {
    double re, im;
  };
  const Type* type_ = &kInvalidType;
  Kind kind_ = Kind::kInvalid;
  // 1 + the length of a text held in u_.bytes (ShortString); 0 otherwise.
  uint8_t short_ = 0;
  union {
    bool b;
    int64_t i;
    double d;
    Cx c;
    Str s;
    const void* p;
    char bytes[kShortBytes];
  } u_{.s = {nullptr, 0}};
  std::shared_ptr<const void> owner_;
};

// ---------------------------------------------------------------------------
// Type descriptors of C++ types.

// Specialise with `static const Type* Get();` for each record type. An
// optional `static Value ValueOf(const T&)` replaces the default conversion
// (Value::Of(Get(), &x)), for types whose values are dynamic.
template <class T>
struct Describe;

template <class T>
const Type* TypeOf() {
  return Describe<std::remove_cvref_t<T>>::Get();
}

// The Value viewing `x` without copying it (x must outlive the value).
template <class T>
Value ValueOf(const T& x);

namespace detail {
// A type name made at run time, kept for the life of the program.
std::string_view InternName(std::string name);
// The same for the name prefix + name.
std::string_view InternJoined(std::string_view prefix, std::string_view name);
// Descriptor of T* made from the record descriptor of T.
Type PointerTypeFrom(const Type* target);

template <class>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

template <class>
struct MemberTraits;
template <class C, class M>
struct MemberTraits<M C::*> {
  using Class = C;
  using Member = M;
};
}  // namespace detail

// A Field::get for the data member `M` (a pointer to member):
//   {.name = "Date", .json_key = "date", .get = &platform::GetMember<&EdiDate::Date>}
template <auto M>
Value GetMember(const void* record) {
  using C = typename detail::MemberTraits<decltype(M)>::Class;
  return ValueOf(static_cast<const C*>(record)->*M);
}

template <>
struct Describe<bool> {
  static const Type* Get() { return &kBoolType; }
};
template <>
struct Describe<int> {
  static const Type* Get() { return &kIntType; }
};
template <>
struct Describe<long> {
  static const Type* Get() { return &kInt64Type; }
};
template <>
struct Describe<long long> {
  static const Type* Get() { return &kInt64Type; }
};
template <>
struct Describe<double> {
  static const Type* Get() { return &kFloat64Type; }
};
template <>
struct Describe<std::string> {
  static const Type* Get() { return &kStringType; }
};
template <>
struct Describe<std::string_view> {
  static const Type* Get() { return &kStringType; }
};
// A Value stored in a container stands for interface {}.
template <>
struct Describe<Value> {
  static const Type* Get() { return &kInterfaceType; }
  static Value ValueOf(const Value& v) { return v; }
};

// Pointers to described types: "*" + the type's name, same fields/methods.
template <class T>
struct Describe<T*> {
  static const Type* Get() {
    static const Type t = detail::PointerTypeFrom(TypeOf<T>());
    return &t;
  }
  static Value ValueOf(T* const& p) { return Value::Of(Get(), p); }
};
template <class T>
struct Describe<const T*> {
  static const Type* Get() { return Describe<T*>::Get(); }
  static Value ValueOf(const T* const& p) { return Value::Of(Get(), p); }
};
template <class T>
struct Describe<std::shared_ptr<T>> {
  static const Type* Get() { return Describe<T*>::Get(); }
  static Value ValueOf(const std::shared_ptr<T>& p) { return Value::Of(Get(), p.get()); }
};

// Lists. An empty std::vector counts as never filled (nil), as a Go slice
// that nothing was appended to; see NonNilList for lists that are never nil.
template <class T, class A>
struct Describe<std::vector<T, A>> {
  using V = std::vector<T, A>;
  static const Type* Get() {
    static const Type t = Make(true);
    return &t;
  }
  static Type Make(bool empty_is_nil) {
    const Type* e = TypeOf<T>();
    Type t{.kind = Kind::kList, .name = detail::InternJoined("[]", e->name), .elem = e};
    t.list_len = [](const void* l) { return static_cast<const V*>(l)->size(); };
    t.list_at = [](const void* l, size_t i) { return platform::ValueOf((*static_cast<const V*>(l))[i]); };
    if (empty_is_nil) t.list_is_nil = [](const void* l) { return static_cast<const V*>(l)->empty(); };
    return t;
  }
};

// The descriptor of std::vector<T> for a list that is never nil (an empty
// one is written as [] in JSON). Use with Value::Of(NonNilList<V>(), &v).
template <class V>
const Type* NonNilList() {
  static const Type t = Describe<V>::Make(false);
  return &t;
}

// Maps from text to T, iterated in key order.
template <class T, class C, class A>
struct Describe<std::map<std::string, T, C, A>> {
  using M = std::map<std::string, T, C, A>;
  static const Type* Get() {
    static const Type t = Make();
    return &t;
  }
  static Type Make() {
    const Type* e = TypeOf<T>();
    Type t{.kind = Kind::kMap, .name = detail::InternJoined("map[string]", e->name), .elem = e};
    t.map_len = [](const void* m) { return static_cast<const M*>(m)->size(); };
    t.map_get = [](const void* m, std::string_view key, bool* found) {
      const M& map = *static_cast<const M*>(m);
      auto it = map.find(std::string(key));
      if (found) *found = it != map.end();
      if (it != map.end()) return platform::ValueOf(it->second);
      return ZeroValue();
    };
    t.map_each = [](const void* m, void* ctx, MapVisitor visit) {
      for (const auto& [k, v] : *static_cast<const M*>(m)) visit(ctx, k, platform::ValueOf(v));
    };
    return t;
  }
  static Value ZeroValue() {
    if constexpr (std::is_same_v<T, Value>) {
      return Value();
    } else if constexpr (std::is_default_constructible_v<T>) {
      static const T zero{};
      return platform::ValueOf(zero);
    } else {
      return Value();
    }
  }
};

template <class T>
Value ValueOf(const T& x) {
  using D = Describe<std::remove_cvref_t<T>>;
  if constexpr (requires { D::ValueOf(x); }) {
    return D::ValueOf(x);
  } else if constexpr (std::is_same_v<T, bool>) {
    return Value::Bool(x);
  } else if constexpr (std::is_integral_v<T>) {
    return Value::TypedInt(D::Get(), static_cast<int64_t>(x));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Value::Float(static_cast<double>(x));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    return Value::String(x);
  } else {
    return Value::Of(D::Get(), &x);
  }
}

template <class T>
Value Value::Make(T obj) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::string>) {
    return OwnedString(std::move(obj));
  } else if constexpr (std::is_arithmetic_v<U>) {
    return ValueOf(obj);
  } else {
    auto p = std::make_shared<const U>(std::move(obj));
    Value v = ValueOf(*p);
    v.owner_ = std::move(p);
    return v;
  }
}

}  // namespace platform
