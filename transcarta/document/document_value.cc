// What the template engine, value printing and the JSON writer see of the
// Document and its records. Field names are the JSON keys where the records
// give none of their own.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "transcarta/document/document.h"

namespace document {
namespace {

using platform::CallResult;
using platform::Field;
using platform::GetMember;
using platform::Kind;
using platform::Method;
using platform::Type;
using platform::TypeOf;
using platform::Value;

// The record of an element of list L, as L holds it (a record or a
// reference to one).
template <class L>
typename L::value_type ElementOf(const Value& element) {
  using E = typename L::value_type;
  if constexpr (std::is_pointer_v<E>) {
    return const_cast<E>(element.As<std::remove_pointer_t<E>>());
  } else {
    return *element.As<E>();
  }
}

// The failure of a position outside a list of n entries, worded as the
// run-time check of an index.
util::Error PositionError(std::int64_t i, std::size_t n) {
  std::string text = "runtime error: index out of range [" + std::to_string(i) + "]";
  if (i >= 0) text += " with length " + std::to_string(n);
  return util::Error::New(std::move(text));
}

// Len, Less and Swap of a sortable list L, offered to templates. They read
// the list through its Value, so a slice of the list (which views the list
// without being an L) has them too. Less compares copies of the two entries
// with L's own Less; Swap changes nothing a template could see, and cannot
// be called from one: it gives no result.
template <class L>
CallResult ListLess(const Value& self, std::span<const Value> args) {
  const std::size_t n = self.Len();
  L pair;
  for (const Value& arg : args) {
    const std::int64_t i = arg.AsInt();
    if (i < 0 || static_cast<std::uint64_t>(i) >= n) return CallResult{Value(), PositionError(i, n)};
    pair.push_back(ElementOf<L>(self.At(static_cast<std::size_t>(i))));
  }
  return CallResult{Value::Bool(pair.Less(0, 1)), {}};
}

const Type* const kTwoPositions[] = {&platform::kIntType, &platform::kIntType};

template <class L>
const Method kListMethods[] = {
    {.name = "Len",
     .result = &platform::kIntType,
     .call =
         [](const Value& self, std::span<const Value>) {
           return CallResult{Value::Int(static_cast<std::int64_t>(self.Len())), {}};
         }},
    {.name = "Less", .params = kTwoPositions, .result = &platform::kBoolType, .call = &ListLess<L>},
    {.name = "Swap", .params = kTwoPositions, .results = 0},
};

// A list type of its own name over a vector-derived list L.
template <class L>
Type ListType(std::string_view name) {
  Type t{.kind = Kind::kList, .name = name, .methods = kListMethods<L>, .elem = TypeOf<typename L::value_type>()};
  t.list_len = [](const void* l) { return static_cast<const L*>(l)->size(); };
  t.list_at = [](const void* l, size_t i) { return platform::ValueOf((*static_cast<const L*>(l))[i]); };
  // Lists are only ever appended to: an empty one was never filled.
  t.list_is_nil = [](const void* l) { return static_cast<const L*>(l)->empty(); };
  return t;
}

// A map type over an unordered map M from text, visited in key order; the
// caller adds map_get with the element type's zero value.
template <class M>
Type HashMapType(std::string_view name) {
  Type t{.kind = Kind::kMap, .name = name, .elem = TypeOf<typename M::mapped_type>()};
  t.map_len = [](const void* m) { return static_cast<const M*>(m)->size(); };
  t.map_each = [](const void* m, void* ctx, platform::MapVisitor visit) {
    const M& map = *static_cast<const M*>(m);
    std::vector<const typename M::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& e : map) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* e : entries) visit(ctx, e->first, platform::ValueOf(e->second));
  };
  return t;
}

// Looks up key without inserting it, and gives zero when it is absent. The caller supplies zero
// already typed, so an absent key still yields a value of the map's element type.
template <class M>
Value HashMapGet(const void* m, std::string_view key, bool* found, Value zero) {
  const M& map = *static_cast<const M*>(m);
  // For EpisodeSet this builds a std::string from key; for MedicationIndex the key type is a view
  // and no text is copied.
  auto it = map.find(typename M::key_type(key));
  // found may be null when the caller does not care whether the key was there.
  if (found) *found = it != map.end();
  return it != map.end() ? platform::ValueOf(it->second) : zero;
}

// ---- MedicalGroup

const Field kMedicalGroupFields[] = {
    {.name = "Anchor", .get = &GetMember<&MedicalGroup::Anchor>},
    {.name = "SortPriority", .get = &GetMember<&MedicalGroup::SortPriority>},
    {.name = "Date", .get = &GetMember<&MedicalGroup::Date>},
    {.name = "EndDate", .get = &GetMember<&MedicalGroup::EndDate>},
    {.name = "Type", .get = &GetMember<&MedicalGroup::Type>},
    {.name = "Title", .get = &GetMember<&MedicalGroup::Title>},
    {.name = "Description", .get = &GetMember<&MedicalGroup::Description>},
    {.name = "ICPC", .get = &GetMember<&MedicalGroup::ICPC>},
};

// ---- JournalEntry

const Field kJournalEntryFields[] = {
    {.name = "Author", .get = &GetMember<&JournalEntry::Author>},
    {.name = "AuthorName", .get = &GetMember<&JournalEntry::AuthorName>},
    {.name = "Kind", .get = &GetMember<&JournalEntry::Kind>},
    {.name = "Date", .get = &GetMember<&JournalEntry::Date>},
    {.name = "Lines", .get = &GetMember<&JournalEntry::Lines>},
    {.name = "Results", .get = &GetMember<&JournalEntry::Results>},
};

// ---- MedicationPrescription

const MedicationPrescription* AsPrescription(const Value& v) { return v.As<MedicationPrescription>(); }

// Presents the leaf part of a prescription as a value of its own type.
Value PrescriptionLeaf(const void* record) {
  const auto* mp = static_cast<const MedicationPrescription*>(record);
  // The cast is to a reference, so no leaf is sliced off into a copy here, and it makes ValueOf
  // choose the leaf's descriptor. Passing *mp itself would describe the whole prescription again.
  return platform::ValueOf(static_cast<const deconstruct::MedicationPrescriptionLeaf&>(*mp));
}

// The leaf's fields are not repeated here; they come through the embedded row. Fold is marked
// json_omit but not hidden, unlike the Document's parser field.
const Field kPrescriptionFields[] = {
    {.name = "MedicationPrescriptionLeaf", .embedded = true, .get = &PrescriptionLeaf},
    {.name = "Fold", .json_omit = true, .get = &GetMember<&MedicationPrescription::Fold>},
};

const Method kPrescriptionMethods[] = {
    {.name = "String",
     .result = &platform::kStringType,
     .call =
         [](const Value& self, std::span<const Value>) {
           return CallResult{Value::OwnedString(AsPrescription(self)->String()), {}};
         }},
};

void PrescriptionText(const Value& self, std::string* out) { *out += AsPrescription(self)->String(); }

// ---- Document

// The hidden field "parser" stands for the walker the Document was read
// from: never visible to templates nor written as JSON, printed by %v as an
// address (never nil for a Document). The Document keeps no walker: the
// address shown is the record's own.
const Type kWalkerType{.kind = Kind::kRecord, .name = "*parse.Parser", .pointer = true};

Value DocumentWalker(const void* record) { return Value::Of(&kWalkerType, record); }

// Each row ties a name to a member by hand. Renaming a member breaks the build here, but a new
// member stays unseen until it gets a row, and changing a name string changes what templates must
// write.
const Field kDocumentFields[] = {
    {.name = "parser", .hidden = true, .get = &DocumentWalker},
    {.name = "Encoding", .get = &GetMember<&Document::Encoding>},
    {.name = "HIS", .get = &GetMember<&Document::HIS>},
    {.name = "Created", .get = &GetMember<&Document::Created>},
    {.name = "GP", .get = &GetMember<&Document::GP>},
    {.name = "Pharmacy", .get = &GetMember<&Document::Pharmacy>},
    {.name = "Practitioners", .get = &GetMember<&Document::Practitioners>},
    {.name = "Patient", .get = &GetMember<&Document::Patient>},
    {.name = "Memo", .get = &GetMember<&Document::Memo>},
    {.name = "EpisodeActive", .get = &GetMember<&Document::EpisodeActive>},
    {.name = "Episodes", .get = &GetMember<&Document::Episodes>},
    {.name = "Indicators", .get = &GetMember<&Document::Indicators>},
    {.name = "Medication", .get = &GetMember<&Document::Medication>},
    {.name = "MedicationMap", .get = &GetMember<&Document::MedicationMap>},
    {.name = "Journal", .get = &GetMember<&Document::Journal>},
    {.name = "Extra", .get = &GetMember<&Document::Extra>},
    {.name = "Sender", .get = &GetMember<&Document::Sender>},
    {.name = "Recipient", .get = &GetMember<&Document::Recipient>},
};

// The call below reads args[0] without checking the count, relying on this declaration of one text
// parameter.
const Type* const kTextParam[] = {&platform::kStringType};

const Method kDocumentMethods[] = {
    {.name = "GetPractitionerName",
     .params = kTextParam,
     .result = &platform::kStringType,
     .call =
         [](const Value& self, std::span<const Value> args) {
           const std::string_view name = self.As<Document>()->GetPractitionerName(args[0].AsString());
           return CallResult{Value::OwnedString(std::string(name)), {}};
         }},
};

}  // namespace
}  // namespace document

namespace platform {

const Type* Describe<document::MedicalGroup>::Get() {
  static const Type t{.kind = Kind::kRecord, .name = "document.MedicalGroup", .fields = document::kMedicalGroupFields};
  return &t;
}

// Building the list type asks for the element's type first, so an element's descriptor must not
// ask for its list's type while it is itself being built.
const Type* Describe<document::MedicalGroups>::Get() {
  static const Type t = document::ListType<document::MedicalGroups>("document.MedicalGroups");
  return &t;
}

const Type* Describe<document::JournalEntry>::Get() {
  static const Type t{.kind = Kind::kRecord, .name = "document.JournalEntry", .fields = document::kJournalEntryFields};
  return &t;
}

const Type* Describe<document::JournalEntries>::Get() {
  static const Type t = document::ListType<document::JournalEntries>("document.JournalEntries");
  return &t;
}

const Type* Describe<document::MedicationPrescription>::Get() {
  // The medication index gives nil references for names it lacks.
  static const document::MedicationPrescription* zero = new document::MedicationPrescription();
  static const Type t{.kind = Kind::kRecord,
                      .name = "document.MedicationPrescription",
                      .fields = document::kPrescriptionFields,
                      .methods = document::kPrescriptionMethods,
                      .text = &document::PrescriptionText,
                      .zero = zero};
  return &t;
}

const Type* Describe<document::MedicationPrescriptions>::Get() {
  static const Type t = document::ListType<document::MedicationPrescriptions>("document.MedicationPrescriptions");
  return &t;
}

// The lambda finishes the type, map_get included, before the static is set, so no caller sees it
// half built. An anchor that was never filed reads as false.
const Type* Describe<document::EpisodeSet>::Get() {
  static const Type t = [] {
    Type m = document::HashMapType<document::EpisodeSet>("map[string]bool");
    m.map_get = [](const void* map, std::string_view key, bool* found) {
      return document::HashMapGet<document::EpisodeSet>(map, key, found, Value::Bool(false));
    };
    return m;
  }();
  return &t;
}

const Type* Describe<document::MedicationIndex>::Get() {
  static const Type t = [] {
    Type m = document::HashMapType<document::MedicationIndex>("map[string]*document.MedicationPrescription");
    m.map_get = [](const void* map, std::string_view key, bool* found) {
      return document::HashMapGet<document::MedicationIndex>(map, key, found,
                                                             Value::NilOf(TypeOf<document::MedicationPrescription*>()));
    };
    return m;
  }();
  return &t;
}

const Type* Describe<document::Document>::Get() {
  static const Type t{.kind = Kind::kRecord,
                      .name = "document.Document",
                      .fields = document::kDocumentFields,
                      .methods = document::kDocumentMethods};
  return &t;
}

}  // namespace platform
