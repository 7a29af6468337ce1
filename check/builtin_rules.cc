/*
 * Decides from static types alone whether a builtin call in a page template is bound to fail, and
 * what type it gives if not. CheckBuiltin picks the rule: Index, Slice and Len look at the shape
 * of the value, while the comparisons go through EqualFault and LessFault, which sort types into
 * the engine's comparison classes. A helper answers with the fault's text, or with an empty one
 * when the call may succeed. An unknown type raises no fault by itself, so what remains open is
 * left to the run.
 */
#include "check/builtin_rules.h"

#include "htmltemplate/language/builtins.h"
#include "htmltemplate/language/error_texts.h"

namespace check {
namespace {

using htmltemplate::Builtin;
using platform::Kind;
using Tag = StaticType::Tag;
namespace et = htmltemplate::error_text;

// The comparison classes of the eq and lt builtins, as the engine has them.
using Basic = htmltemplate::ComparisonClass;

Basic BasicOf(const StaticType& t) { return htmltemplate::ComparisonClassOf(t.kind(), t.type); }

bool IntegerPair(Basic a, Basic b) {
  return (a == Basic::kInt && b == Basic::kUint) || (a == Basic::kUint && b == Basic::kInt);
}

bool IsNothing(const StaticType& t) { return t.tag == Tag::kNil || t.tag == Tag::kNoValue; }

std::string TypeText(const StaticType& t) { return std::string(NameOf(t)); }

// Why a == b always fails, or empty.
std::string EqualFault(const StaticType& a, const StaticType& b) {
  if (!a.IsTyped() || !b.IsTyped()) return {};
  Basic ka = BasicOf(a), kb = BasicOf(b);
  if (ka != kb) return IntegerPair(ka, kb) ? std::string() : std::string(et::ErrIncompatibleComparison.Text());
  if (ka != Basic::kNone) return {};
  // Two values of other kinds compare only when both are pointers, records,
  // lists or maps. Lists and maps (and records holding one) compare only
  // when one of them is nil, which depends on the data.
  auto shape = [](const StaticType& t) {
    // The pointer test comes first, so *T and T differ in shape: the pointer gives kNil, the
    // record kRecord. A time counts as a record.
    return t.type->pointer ? Kind::kNil : t.kind() == Kind::kTime ? Kind::kRecord : t.kind();
  };
  if (shape(a) != shape(b)) return "non-comparable types " + TypeText(a) + ", " + TypeText(b);
  return {};
}

// Why a < b always fails, or empty.
std::string LessFault(const StaticType& a, const StaticType& b) {
  // One bad side is enough: lt of nil against a value of unknown type fails already, so this test
  // has to stand before the one for unknown types.
  auto invalid = [](const StaticType& t) { return IsNothing(t) || (t.IsTyped() && BasicOf(t) == Basic::kNone); };
  if (invalid(a) || invalid(b)) return std::string(et::ErrInvalidComparisonType.Text());
  if (!a.IsTyped() || !b.IsTyped()) return {};
  Basic ka = BasicOf(a), kb = BasicOf(b);
  if (ka != kb) return IntegerPair(ka, kb) ? std::string() : std::string(et::ErrIncompatibleComparison.Text());
  // Bools and complex numbers can be equal but have no order, so EqualFault lets them pass and the
  // fault arises here.
  if (ka == Basic::kBool || ka == Basic::kComplex) return std::string(et::ErrInvalidComparisonType.Text());
  return {};
}

// An index argument of a list or text.
std::string ListIndexFault(const StaticType& index) {
  if (IsNothing(index)) return std::string(et::kIndexWithNil);
  if (index.IsTyped() && index.kind() != Kind::kInt) return et::IndexWithType(NameOf(index));
  return {};
}

BuiltinOutcome Index(std::span<const StaticType> args) {
  // The type reached so far. Each key takes it one step down: a list of maps indexed by 0 and "x"
  // goes from the list to the map and then to the map's element type. Without keys the value
  // itself is the result.
  StaticType item = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (IsNothing(item)) return {std::string(et::kIndexOfUntypedNil), {}};
    if (!item.IsTyped()) return {};
    const StaticType& key = args[i];
    switch (item.kind()) {
      case Kind::kList:
      case Kind::kString:
        if (std::string f = ListIndexFault(key); !f.empty()) return {f, {}};
        item = item.kind() == Kind::kList ? StaticType::Of(item.type->elem) : StaticType::Of(htmltemplate::ByteType());
        break;
      case Kind::kMap:
        if (IsNothing(key)) return {et::NilShouldBe(platform::kStringType.name), {}};
        if (key.IsTyped() && key.type != &platform::kStringType)
          return {et::HasTypeShouldBe(NameOf(key), platform::kStringType.name), {}};
        item = StaticType::Of(item.type->elem);
        break;
      default:
        return {et::CantIndexItem(NameOf(item)), {}};
    }
  }
  return {{}, item};
}

BuiltinOutcome Slice(std::span<const StaticType> args) {
  const StaticType& item = args[0];
  std::size_t n = args.size() - 1;
  if (IsNothing(item)) return {std::string(et::kSliceOfUntypedNil), {}};
  if (!item.IsTyped()) return {};
  if (n > 3) return {et::TooManySliceIndexes(n), {}};
  if (item.kind() == Kind::kString) {
    if (n == 3) return {std::string(et::kThreeIndexString), {}};
  } else if (item.kind() != Kind::kList) {
    return {et::CantSliceItem(NameOf(item)), {}};
  }
  for (std::size_t i = 1; i <= n; ++i) {
    if (std::string f = ListIndexFault(args[i]); !f.empty()) return {f, {}};
  }
  // A part of a list is a list of the same type.
  return {{}, item};
}

BuiltinOutcome Len(const StaticType& arg) {
  if (arg.tag == Tag::kNoValue) return {"len of untyped nil", {}};
  if (arg.tag == Tag::kNil) return {std::string(et::kLenOfNilPointer), {}};
  // kInvalid is among the accepted kinds because no test for an unknown type stands before this
  // switch.
  switch (arg.kind()) {
    case Kind::kInvalid:
    case Kind::kList:
    case Kind::kMap:
    case Kind::kString:
      return {{}, StaticType::Of(&platform::kIntType)};
    default:
      return {et::LenOfType(NameOf(arg)), {}};
  }
}

}  // namespace

BuiltinOutcome CheckBuiltin(Builtin b, std::span<const StaticType> args) {
  const StaticType kBool = StaticType::Of(&platform::kBoolType);
  const StaticType kString = StaticType::Of(&platform::kStringType);
  switch (b) {
    case Builtin::kNot:
      return {{}, kBool};
    case Builtin::kLen:
      return Len(args[0]);
    case Builtin::kIndex:
      return Index(args);
    case Builtin::kSlice:
      return Slice(args);
    case Builtin::kPrint:
    case Builtin::kPrintf:
    case Builtin::kPrintln:
    case Builtin::kHtml:
    case Builtin::kJs:
    case Builtin::kUrlquery:
      return {{}, kString};
    case Builtin::kCall:
      if (IsNothing(args[0])) return {std::string(et::kCallOfNil), {}};
      if (args[0].IsTyped() && args[0].kind() != Kind::kFunc) return {et::NonFunction(NameOf(args[0])), {}};
      return {};
    case Builtin::kEq:
    case Builtin::kNe:
      // One argument passes the count check made by the caller, so its fault is found here. With
      // more, each is compared with the first and not with its neighbour.
      if (args.size() == 1) return {std::string(et::ErrMissingComparison.Text()), {}};
      for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::string f = EqualFault(args[0], args[i]); !f.empty()) return {f, {}};
      }
      return {{}, kBool};
    case Builtin::kLt:
    case Builtin::kLe:
    case Builtin::kGt:
    case Builtin::kGe:
      if (std::string f = LessFault(args[0], args[1]); !f.empty()) return {f, {}};
      // le means lt or eq, and gt is the negation of le, so both must pass the rules of eq as
      // well. ge is the negation of lt alone.
      if (b != Builtin::kLt && b != Builtin::kGe) {
        if (std::string f = EqualFault(args[0], args[1]); !f.empty()) return {f, {}};
      }
      return {{}, kBool};
    default:
      return {};
  }
}

}  // namespace check
