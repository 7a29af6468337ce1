/*
 * Answers what a record's field, a type's method or a template function means by a linear search
 * of the matching entry table. A type name is first cut to its bare form, then entries are
 * compared by type and name, and a miss is tried again under the record that the type embeds. The
 * Find functions hand back a pointer to the entry, or null. The Documentation functions go through
 * them and reduce the result to the meaning text, empty on a miss. No state is kept between calls.
 */
#include <span>
#include <string_view>

#include "reference/template_documentation.h"

namespace reference {
namespace {

// Records that embed another, whose fields are then their own.
struct Embedding {
  std::string_view outer, inner;
};
// Holds for fields and methods alike, since both go through Find. The pairs must not form a cycle,
// or Find would call itself without end for a name that has no entry.
constexpr Embedding kEmbeddings[] = {{"MedicationPrescription", "MedicationPrescriptionLeaf"}};

// The entry of table for name of type, or of the record type embeds.
const Documentation* Find(std::span<const Documentation> table, std::string_view type, std::string_view name) {
  // The type's own entries are searched in full first, so an outer record's entry wins over one of
  // the same name in the record it embeds. Of two entries with the same type and name, the first
  // is returned.
  for (const Documentation& d : table) {
    if (d.type == type && d.name == name) return &d;
  }
  for (const Embedding& e : kEmbeddings) {
    if (e.outer == type) {
      // Searching under the inner type covers embedding at further levels too. For example,
      // "Recipe" of "MedicationPrescription" has no entry of its own and is found under
      // "MedicationPrescriptionLeaf", while "Fold" is already found in the loop above.
      if (const Documentation* d = Find(table, e.inner, name)) return d;
    }
  }
  return nullptr;
}

// A missing entry and one with an empty meaning look the same here; a caller that must tell them
// apart uses the Find functions.
std::string_view MeaningOf(const Documentation* d) { return d ? d->meaning : std::string_view(); }

}  // namespace

// The result is a view into the argument's characters, so it lasts no longer than they do.
std::string_view ShortTypeName(std::string_view type) {
  size_t dot = type.rfind('.');
  // Cutting after the last dot also drops stars and qualifiers in front of it: "*a.b.Patient"
  // gives "Patient". Stars are stripped one by one only when there is no dot, as in "**Patient".
  if (dot != std::string_view::npos) return type.substr(dot + 1);
  while (!type.empty() && type.front() == '*') type.remove_prefix(1);
  return type;
}

const Documentation* FindField(std::string_view type, std::string_view name) {
  return Find(FieldEntries(), ShortTypeName(type), name);
}

const Documentation* FindMethod(std::string_view type, std::string_view name) {
  return Find(MethodEntries(), ShortTypeName(type), name);
}

// Function entries carry an empty type, and no embedding has an empty outer name, so an unknown
// function gives null after one pass over the table.
const Documentation* FindFunction(std::string_view name) { return Find(FunctionEntries(), "", name); }

std::string_view FieldDocumentation(std::string_view record_type, std::string_view field) {
  return MeaningOf(FindField(record_type, field));
}

std::string_view MethodDocumentation(std::string_view type, std::string_view method) {
  return MeaningOf(FindMethod(type, method));
}

std::string_view FunctionDocumentation(std::string_view function) { return MeaningOf(FindFunction(function)); }

}  // namespace reference
