#include "htmltemplate/language/builtins.h"

#include <array>
#include <compare>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "htmltemplate/language/error_texts.h"
#include "platform/ascii.h"
#include "platform/bytes_value.h"
#include "platform/fmt.h"
#include "platform/html_escape.h"
#include "platform/printable.h"
#include "platform/quote.h"
#include "platform/time.h"
#include "util/result.h"

namespace htmltemplate {

using platform::CallResult;
using platform::Kind;
using platform::Type;
using platform::Value;

namespace {

using error_text::ErrIncompatibleComparison;
using error_text::ErrInvalidComparisonType;
using error_text::ErrMissingComparison;

CallResult FailedCall(std::string message) { return {Value(), util::Error::New(std::move(message))}; }
CallResult FailedCall(const util::Error& e) { return {Value(), e}; }

// The type a reference to a record refers to (len and index look through
// it); t itself for every other type.
const Type* Pointee(const Type* t) { return t->pointer && t->target != nullptr ? t->target : t; }

// ---- slicing lists

// A part of a list, viewed without copying.
struct ListSlice {
  Value base;
  std::size_t lo, hi;
};

// The slice descriptors made so far, each with the list type it slices.
struct SliceTypes {
  std::mutex mu;
  std::unordered_map<const Type*, std::unique_ptr<Type>> by_base;
  std::unordered_map<const Type*, const Type*> base_of;
};

SliceTypes& AllSliceTypes() {
  static SliceTypes* types = new SliceTypes();
  return *types;
}

// The descriptor for slices of lists of type `base`: the same name and
// element type, reading through a ListSlice. A slice of a list that was
// never filled is itself never filled.
const Type* SliceTypeOf(const Type* base) {
  SliceTypes& all = AllSliceTypes();
  std::lock_guard<std::mutex> lock(all.mu);
  auto& t = all.by_base[base];
  if (!t) {
    // The list's methods read it through its Value, so they serve its
    // slices too.
    t = std::make_unique<Type>(Type{.kind = Kind::kList,
                                    .name = base->name,
                                    .methods = base->methods,
                                    .elem = base->elem,
                                    .elements_live_elsewhere = true});
    t->list_len = [](const void* l) {
      auto* s = static_cast<const ListSlice*>(l);
      return s->hi - s->lo;
    };
    t->list_at = [](const void* l, std::size_t i) {
      auto* s = static_cast<const ListSlice*>(l);
      return s->base.At(s->lo + i);
    };
    t->list_is_nil = [](const void* l) { return static_cast<const ListSlice*>(l)->base.IsNilList(); };
    all.base_of[t.get()] = base;
  }
  return t.get();
}

// The list type that slices of type t were cut from; t itself for others.
const Type* SlicedType(const Type* t) {
  SliceTypes& all = AllSliceTypes();
  std::lock_guard<std::mutex> lock(all.mu);
  auto it = all.base_of.find(t);
  return it == all.base_of.end() ? t : it->second;
}

// ---- comparison

using Basic = ComparisonClass;

Basic BasicKind(const Value& v) { return ComparisonClassOf(v.kind(), v.type()); }

// The kind of a value that is not of a basic kind, as comparison sees it:
// two values compare only when their shapes are the same.
enum class Shape { kNone, kPointer, kRecord, kList, kMap, kFunc };

Shape ShapeOf(const Value& v) {
  if (!v.IsValid() || v.type() == &platform::kNilType) return Shape::kNone;
  if (v.type()->pointer) return Shape::kPointer;
  switch (v.kind()) {
    case Kind::kList:
      return Shape::kList;
    case Kind::kMap:
      return Shape::kMap;
    case Kind::kFunc:
      return Shape::kFunc;
    case Kind::kNil:
      return Shape::kNone;
    default:
      return Shape::kRecord;
  }
}

// No value, untyped nil, a nil pointer or a list that was never filled.
bool IsNilValue(const Value& v) { return !v.IsValid() || v.IsNil() || v.IsNilList(); }

// Values of this type can be compared with ==: not lists, maps or
// functions, nor records holding one.
bool IsComparable(const Value& v) {
  if (v.type()->pointer) return true;
  switch (v.kind()) {
    case Kind::kList:
    case Kind::kMap:
    case Kind::kFunc:
      return false;
    case Kind::kRecord:
      for (const platform::Field& f : v.type()->fields) {
        Value field = v.FieldValue(f);
        if (field.IsValid() && !IsComparable(field)) return false;
      }
      return true;
    default:
      return true;
  }
}

// a == b for two comparable values: the same type and the same contents,
// field by field for records; pointers by address.
bool SameValue(const Value& a, const Value& b) {
  if (a.type() != b.type() || a.kind() != b.kind()) return false;
  if (a.type()->pointer) {
    if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
    if (a.kind() == Kind::kError) return a.AsString().data() == b.AsString().data();
    return a.Object() == b.Object();
  }
  switch (a.kind()) {
    case Kind::kInvalid:
    case Kind::kNil:
      return true;
    case Kind::kBool:
      return a.AsBool() == b.AsBool();
    case Kind::kInt:
      return a.AsInt() == b.AsInt();
    case Kind::kFloat:
      return a.AsFloat() == b.AsFloat();
    case Kind::kString:
      return a.AsString() == b.AsString();
    case Kind::kError:
      return a.AsString().data() == b.AsString().data();
    case Kind::kRecord:
      for (const platform::Field& f : a.type()->fields) {
        if (!SameValue(a.FieldValue(f), b.FieldValue(f))) return false;
      }
      return true;
    case Kind::kTime: {
      // The same instant shown in the same zone.
      const platform::Time& t = *a.As<platform::Time>();
      const platform::Time& u = *b.As<platform::Time>();
      const platform::Zone &z = t.Location(), &y = u.Location();
      return t.Equal(u) && z.kind() == y.kind() && z.Offset() == y.Offset() && z.Name() == y.Name();
    }
    default:
      return a.Object() == b.Object();
  }
}

// The order of two values of basic kinds k1 and k2, for eq and lt: values of
// one kind compare as that kind (floats unordered with NaN); signed and
// unsigned integers compare by value. Other mixes have no order (nullopt).
std::optional<std::partial_ordering> OrderBasic(const Value& a, Basic k1, const Value& b, Basic k2) {
  if (k1 != k2) {
    bool ints = (k1 == Basic::kInt && k2 == Basic::kUint) || (k1 == Basic::kUint && k2 == Basic::kInt);
    if (!ints) return std::nullopt;
  }
  switch (k1) {
    case Basic::kBool:
      return a.AsBool() <=> b.AsBool();
    case Basic::kInt:
    case Basic::kUint:
      // Unsigned values (bytes) are held as non-negative int64s.
      return a.AsInt() <=> b.AsInt();
    case Basic::kFloat:
      return a.AsFloat() <=> b.AsFloat();
    case Basic::kString:
      // compare(), not <=>: libc++ 14 has no three-way comparison of string_views.
      return a.AsString().compare(b.AsString()) <=> 0;
    case Basic::kComplex:
      // Complex numbers are equal or not, never ordered.
      if (a.Real() == b.Real() && a.Imag() == b.Imag()) return std::partial_ordering::equivalent;
      return std::partial_ordering::unordered;
    case Basic::kNone:
      break;
  }
  return std::nullopt;
}

// a == b for the eq builtin, or an error.
util::Result<bool> Equal(const Value& a, Basic k1, const Value& b) {
  Basic k2 = BasicKind(b);
  if (k1 != Basic::kNone || k2 != Basic::kNone) {
    std::optional<std::partial_ordering> order = OrderBasic(a, k1, b, k2);
    if (order) return {*order == 0, {}};
    // A missing value equals nothing; other values of different kinds do not compare.
    if (a.IsValid() && b.IsValid()) return {false, ErrIncompatibleComparison};
    return {false, {}};
  }
  Shape s1 = ShapeOf(a), s2 = ShapeOf(b);
  if (s1 != Shape::kNone && s2 != Shape::kNone && s1 != s2) {
    std::string msg = "non-comparable types ";
    platform::AppendPrintf("%s", {&a, 1}, &msg);
    msg += ": ";
    msg += a.type()->name;
    msg += ", ";
    msg += b.type()->name;
    msg += ": ";
    platform::AppendValue(b, &msg);
    return {false, util::Error::New(msg)};
  }
  if (IsNilValue(a) || IsNilValue(b)) return {IsNilValue(a) == IsNilValue(b), {}};
  if (!IsComparable(b)) {
    std::string msg = "non-comparable type ";
    platform::AppendPrintf("%s", {&b, 1}, &msg);
    msg += ": ";
    msg += b.type()->name;
    return {false, util::Error::New(msg)};
  }
  return {SameValue(a, b), {}};
}

CallResult Eq(std::span<const Value> args) {
  const Value& a = LookedThrough(args[0]);
  if (args.size() == 1) return FailedCall(ErrMissingComparison);
  Basic k1 = BasicKind(a);
  for (std::size_t i = 1; i < args.size(); ++i) {
    auto [truth, err] = Equal(a, k1, LookedThrough(args[i]));
    if (err) return FailedCall(err);
    if (truth) return {Value::Bool(true), {}};
  }
  return {Value::Bool(false), {}};
}

// x < y for the lt builtin, or an error.
util::Result<bool> Less(const Value& x, const Value& y) {
  const Value& a = LookedThrough(x);
  const Value& b = LookedThrough(y);
  Basic k1 = BasicKind(a), k2 = BasicKind(b);
  if (k1 == Basic::kNone || k2 == Basic::kNone) return {false, ErrInvalidComparisonType};
  std::optional<std::partial_ordering> order = OrderBasic(a, k1, b, k2);
  if (!order) return {false, ErrIncompatibleComparison};
  if (k1 == Basic::kBool || k1 == Basic::kComplex) return {false, ErrInvalidComparisonType};
  return {*order < 0, {}};
}

// ---- indexing

// An index argument within [0, cap].
util::Result<std::int64_t> IndexArg(const Value& index, std::size_t cap) {
  const Value& v = LookedThrough(index);
  if (!v.IsValid()) return {0, util::Error::New(std::string(error_text::kIndexWithNil))};
  if (v.kind() != Kind::kInt) {
    return {0, util::Error::New(error_text::IndexWithType(v.type()->name))};
  }
  std::int64_t x = v.AsInt();
  if (x < 0 || static_cast<std::uint64_t>(x) > cap)
    return {x, util::Error::New("index out of range: " + std::to_string(x))};
  return {x, {}};
}

CallResult Index(std::span<const Value> args) {
  // The container is read where it is (no copy of it, nor of what keeps it
  // alive); only the elements read out are values of their own.
  const Value* item = &LookedThrough(args[0]);
  if (!item->IsValid()) return FailedCall(std::string(error_text::kIndexOfUntypedNil));
  Value read;
  for (std::size_t i = 1; i < args.size(); ++i) {
    item = &LookedThrough(*item);
    if (!item->IsValid() || (item->type()->pointer && item->IsNil())) return FailedCall("index of nil pointer");
    Value next;
    switch (item->kind()) {
      case Kind::kList:
      case Kind::kString: {
        std::size_t len = item->Len();
        auto [x, err] = IndexArg(args[i], len);
        if (err) return FailedCall(err);
        // An index equal to the length passes the range check and fails on reading.
        if (static_cast<std::size_t>(x) >= len) {
          return FailedCall(item->kind() == Kind::kList ? "reflect: slice index out of range"
                                                        : "reflect: string index out of range");
        }
        if (item->kind() == Kind::kList) {
          next = item->At(static_cast<std::size_t>(x));
        } else {
          next = Value::TypedInt(platform::Uint8Type(), static_cast<unsigned char>(item->AsString()[x]));
        }
        break;
      }
      case Kind::kMap: {
        const Value& key = LookedThrough(args[i]);
        if (!key.IsValid()) return FailedCall(error_text::NilShouldBe(platform::kStringType.name));
        if (key.type() != &platform::kStringType)
          return FailedCall(error_text::HasTypeShouldBe(key.type()->name, platform::kStringType.name));
        next = item->Get(key.AsString());
        if (!next.IsValid()) next = Value::Nil();
        break;
      }
      default:
        return FailedCall(error_text::CantIndexItem(Pointee(item->type())->name));
    }
    read = std::move(next);
    item = &read;
  }
  if (item == &read) return {std::move(read), {}};
  return {*item, {}};
}

CallResult Slice(std::span<const Value> args) {
  Value item = IndirectInterface(args[0]);
  if (!item.IsValid()) return FailedCall(std::string(error_text::kSliceOfUntypedNil));
  std::size_t n = args.size() - 1;
  if (n > 3) return FailedCall(error_text::TooManySliceIndexes(n));
  if (item.kind() == Kind::kString) {
    if (n == 3) return FailedCall(std::string(error_text::kThreeIndexString));
  } else if (item.kind() != Kind::kList) {
    return FailedCall(error_text::CantSliceItem(item.type()->name));
  }
  std::size_t len = item.Len();
  std::int64_t idx[3] = {0, static_cast<std::int64_t>(len), static_cast<std::int64_t>(len)};
  for (std::size_t i = 0; i < n; ++i) {
    util::Result<std::int64_t> r = IndexArg(args[i + 1], len);
    if (r.err) return FailedCall(r.err);
    idx[i] = r.value;
  }
  if (idx[0] > idx[1])
    return FailedCall("invalid slice index: " + std::to_string(idx[0]) + " > " + std::to_string(idx[1]));
  if (n == 3 && idx[1] > idx[2])
    return FailedCall("invalid slice index: " + std::to_string(idx[1]) + " > " + std::to_string(idx[2]));
  auto lo = static_cast<std::size_t>(idx[0]), hi = static_cast<std::size_t>(idx[1]);
  if (item.kind() == Kind::kString)
    return {Value::TypedOwned(item.type(), std::string(item.AsString().substr(lo, hi - lo))), {}};
  auto view = std::make_shared<const ListSlice>(ListSlice{item, lo, hi});
  return {Value::Owned(SliceTypeOf(SlicedType(item.type())), view), {}};
}

CallResult Len(const Value& arg) {
  const Value& v = LookedThrough(arg);
  // The literal nil, or an interface holding nothing, has no type to take a
  // length of; a typed nil pointer (a missing record) is a nil pointer.
  bool untyped = !arg.IsValid() || arg.type() == &platform::kNilType || arg.type() == &platform::kInterfaceType;
  if (!v.IsValid()) {
    if (untyped) return FailedCall("reflect: call of reflect.Value.Type on zero Value");
    return FailedCall(std::string(error_text::kLenOfNilPointer));
  }
  switch (v.kind()) {
    case Kind::kList:
    case Kind::kMap:
    case Kind::kString:
      return {Value::Int(static_cast<std::int64_t>(v.Len())), {}};
    case Kind::kNil:
      // A typed nil (a missing record) is a nil pointer; the literal nil
      // carries no type at all.
      if (v.type() == &platform::kNilType) return FailedCall("reflect: call of reflect.Value.Type on zero Value");
      return FailedCall(std::string(error_text::kLenOfNilPointer));
    default:
      return FailedCall(error_text::LenOfType(Pointee(v.type())->name));
  }
}

// ---- printing

// Arguments of ...interface{} parameters: no value passes as nil. A few
// arguments stay off the heap.
class AsInterfaces {
 public:
  explicit AsInterfaces(std::span<const Value> args) {
    Value* out = inline_.data();
    if (args.size() > kInline) {
      heap_.resize(args.size());
      out = heap_.data();
    }
    for (std::size_t i = 0; i < args.size(); ++i) out[i] = args[i].IsValid() ? args[i] : Value::Nil();
    view_ = {out, args.size()};
  }
  operator std::span<const Value>() const { return view_; }

 private:
  static constexpr std::size_t kInline = 4;
  std::array<Value, kInline> inline_;
  std::vector<Value> heap_;
  std::span<const Value> view_;
};

// printf of one string with "%s" or "%.Ns" (N: up to six digits) gives a part
// of that string: a view sharing its text, in place of a printed copy. False
// for every other call, which is printed.
bool PrintfOfOneString(std::span<const Value> args, Value* out) {
  if (args.size() != 2 || args[1].type() != &platform::kStringType) return false;
  std::string_view f = args[0].AsString();
  if (f.size() < 2 || f.front() != '%' || f.back() != 's') return false;
  std::string_view text = args[1].AsString();
  if (f.size() > 2) {
    std::string_view digits = f.substr(2, f.size() - 3);
    if (f[1] != '.' || digits.empty() || digits.size() > 6) return false;
    std::size_t n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    text = platform::TruncateRunes(text, n);
  }
  *out = Value::Prefix(args[1], text.size());
  return true;
}

// The text that html, js and urlquery escape: their arguments printed, with
// nil ones as "<no value>".
std::string PrintArgs(std::span<const Value> args) {
  if (args.size() == 1 && args[0].type() == &platform::kStringType) return std::string(args[0].AsString());
  std::vector<Value> vs(args.begin(), args.end());
  for (Value& v : vs) v = IndirectInterface(v).IsValid() ? IndirectToTextForm(v) : Value::String("<no value>");
  return platform::Sprint(vs);
}

void AppendHexEscape(const char* prefix, char32_t r, int digits, std::string* out) {
  *out += prefix;
  char buf[8];
  int n = 0;
  for (char32_t v = r; v > 0 || n < digits; v >>= 4) buf[n++] = platform::kUpperHexDigits[v & 15];
  while (n > 0) *out += buf[--n];
}

}  // namespace

BuiltinArity ArityOf(Builtin b) {
  switch (b) {
    case Builtin::kNot:
    case Builtin::kLen:
      return {1, false};
    case Builtin::kNe:
    case Builtin::kLt:
    case Builtin::kLe:
    case Builtin::kGt:
    case Builtin::kGe:
      return {2, false};
    case Builtin::kAnd:
    case Builtin::kOr:
    case Builtin::kIndex:
    case Builtin::kSlice:
    case Builtin::kCall:
    case Builtin::kEq:
    case Builtin::kPrintf:
      return {1, true};
    default:
      return {0, true};
  }
}

ComparisonClass ComparisonClassOf(Kind kind, const Type* type) {
  switch (kind) {
    case Kind::kBool:
      return ComparisonClass::kBool;
    case Kind::kInt:
      return type == platform::Uint8Type() ? ComparisonClass::kUint : ComparisonClass::kInt;
    case Kind::kFloat:
      return ComparisonClass::kFloat;
    case Kind::kComplex:
      return ComparisonClass::kComplex;
    case Kind::kString:
      return ComparisonClass::kString;
    default:
      return ComparisonClass::kNone;
  }
}

const Type* ByteType() { return platform::Uint8Type(); }

bool IsTrue(const Value& v) {
  switch (v.kind()) {
    case Kind::kInvalid:
    case Kind::kNil:
      return false;
    case Kind::kBool:
      return v.AsBool();
    case Kind::kInt:
      return v.AsInt() != 0;
    case Kind::kFloat:
      return v.AsFloat() != 0;
    case Kind::kComplex:
      return v.Real() != 0 || v.Imag() != 0;
    case Kind::kString:
      return !v.AsString().empty();
    case Kind::kList:
    case Kind::kMap:
      return v.Len() > 0;
    default:
      return true;
  }
}

bool CanBeNil(const Type* param) {
  if (param == nullptr || param == &platform::kInterfaceType || param->pointer) return true;
  switch (param->kind) {
    case Kind::kNil:
    case Kind::kList:
    case Kind::kMap:
    case Kind::kFunc:
    case Kind::kError:
    case Kind::kInvalid:
      return true;
    default:
      return false;
  }
}

std::string_view TypeName(const Type* t) { return t ? t->name : std::string_view("interface {}"); }

bool ConvertArg(const Type* param, const Value& v, Value* out) {
  if (param == nullptr || param == &platform::kInterfaceType || v.type() == param) {
    *out = v;
    return true;
  }
  // A slice of a list is a list of the same type (read through Len and At).
  if (v.kind() == Kind::kList && SlicedType(v.type()) == param) {
    *out = v;
    return true;
  }
  // A pointer to a record where the record is wanted, and back.
  std::string_view have = v.type()->name, want = param->name;
  bool deref = v.type()->pointer && !param->pointer && have.size() == want.size() + 1 && have.substr(1) == want;
  bool addr = param->pointer && !v.type()->pointer && want.size() == have.size() + 1 && want.substr(1) == have;
  if ((deref || addr) && v.kind() == Kind::kRecord) {
    *out = Value::Of(param, v.Object());
    return true;
  }
  return false;
}

util::Error NilReceiverError(const Type* pointer_type, std::string_view method) {
  std::string_view record = pointer_type->name.substr(1);
  std::string_view bare = record.substr(record.rfind('.') + 1);
  std::string text = "value method ";
  text.append(record).append(".").append(method).append(" called using nil *").append(bare).append(" pointer");
  return util::Error::New(std::move(text));
}

CallResult CallBuiltin(Builtin b, std::span<const Value> args) {
  switch (b) {
    case Builtin::kNot:
      return {Value::Bool(!IsTrue(args[0])), {}};
    case Builtin::kLen:
      return Len(args[0]);
    case Builtin::kIndex:
      return Index(args);
    case Builtin::kSlice:
      return Slice(args);
    case Builtin::kPrint:
      return {Value::OwnedString(platform::Sprint(AsInterfaces(args))), {}};
    case Builtin::kPrintln:
      return {Value::OwnedString(platform::Sprintln(AsInterfaces(args))), {}};
    case Builtin::kPrintf: {
      if (Value part; PrintfOfOneString(args, &part)) return {part, {}};
      return {Value::OwnedString(platform::Sprintf(args[0].AsString(), AsInterfaces(args.subspan(1)))), {}};
    }
    case Builtin::kHtml:
      return {Value::OwnedString(HtmlEscapeArgs(args)), {}};
    case Builtin::kJs:
      return {Value::OwnedString(JsEscapeArgs(args)), {}};
    case Builtin::kUrlquery:
      return {Value::OwnedString(UrlQueryEscapeArgs(args)), {}};
    case Builtin::kEq:
      return Eq(args);
    case Builtin::kNe: {
      CallResult r = Eq(args);
      if (!r.err) r.value = Value::Bool(!r.value.AsBool());
      return r;
    }
    case Builtin::kLt:
    case Builtin::kGe: {
      auto [lt, err] = Less(args[0], args[1]);
      if (err) return FailedCall(err);
      return {Value::Bool(b == Builtin::kLt ? lt : !lt), {}};
    }
    case Builtin::kLe:
    case Builtin::kGt: {
      auto [lt, err] = Less(args[0], args[1]);
      if (err) return FailedCall(err);
      bool le = lt;
      if (!le) {
        CallResult eq = Eq(args);
        if (eq.err) return eq;
        le = eq.value.AsBool();
      }
      return {Value::Bool(b == Builtin::kLe ? le : !le), {}};
    }
    default:
      return FailedCall("internal error: builtin called directly");
  }
}

Value LookThroughReference(const Value& v) {
  if (!v.type()->pointer || v.type()->target == nullptr || v.kind() != Kind::kRecord) return v;
  return Value::Of(v.type()->target, v.Object());
}

Value IndirectToTextForm(const Value& v) {
  std::string text;
  if (v.kind() != Kind::kRecord || v.AppendTextForm(&text)) return v;
  return LookThroughReference(v);
}

std::string HtmlEscapeArgs(std::span<const Value> args) { return platform::HtmlEscape(PrintArgs(args)); }

std::string JsEscapeArgs(std::span<const Value> args) {
  std::string s = PrintArgs(args);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '\\':
          out += "\\\\";
          break;
        case '\'':
          out += "\\'";
          break;
        case '"':
          out += "\\\"";
          break;
        case '<':
          out += "\\u003C";
          break;
        case '>':
          out += "\\u003E";
          break;
        case '&':
          out += "\\u0026";
          break;
        case '=':
          out += "\\u003D";
          break;
        default:
          if (c < ' ') {
            AppendHexEscape("\\u", c, 4, &out);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    platform::DecodedRune r = platform::DecodeRune(s, i);
    if (platform::IsPrintable(r.rune)) {
      out.append(s, i, r.size);
    } else {
      AppendHexEscape("\\u", r.rune, 4, &out);
    }
    i += r.size;
  }
  return out;
}

std::string UrlQueryEscapeArgs(std::span<const Value> args) {
  std::string s = PrintArgs(args);
  std::string out;
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendHexEscape("%", c, 2, &out);
    }
  }
  return out;
}

}  // namespace htmltemplate
