// The catalogue of what a page template sees, read off the record
// descriptions (the value model the engine, the JSON writer and the checker
// read the Document through): each record type reachable from the
// Document with its visible fields, their types and JSON keys, the paths a
// template reaches it by, and the types whose methods a template may call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace reference {

// One field a template can read on a record, own or promoted.
struct CatalogueField {
  const platform::Field* field = nullptr;
  std::string_view declared_in;  // the record that declares it (its short name)
  bool promoted = false;         // declared in an embedded record
  std::string type_name;         // as %T prints it
  std::string json;              // how {{JSON .}} writes it: "\"key\"", or a note
  platform::Value sample;        // the first value that shows something, else the first
};

struct CatalogueRecord {
  std::string_view short_name;  // "Practitioner"
  std::string_view type_name;   // "deconstruct.Practitioner"
  const platform::Type* type = nullptr;
  std::vector<CatalogueField> fields;
  std::vector<std::string> paths;  // ".GP", ".Practitioners[i]", ...
  platform::Value sample;          // the first instance met
};

// A type with methods a template may call: records, the sorted lists, and
// points in time.
struct CatalogueMethods {
  std::string_view short_name;
  std::string_view type_name;
  const platform::Type* type = nullptr;
  platform::Value sample;  // the first instance met
};

struct Catalogue {
  std::vector<CatalogueRecord> records;  // in the order first met, the root first
  std::vector<CatalogueMethods> with_methods;
  // Record types met only in empty lists or nil pointers: their fields
  // cannot be typed. Empty for a complete walk.
  std::vector<std::string> untyped;
};

// Walks root (a record) breadth first, field by field in declared order,
// into every record, list entry and map value it reaches. A field's sample
// is its first value that is not empty, false or zero.
Catalogue CatalogueOf(const platform::Value& root);

// The signature of method m as a template calls it: "FormatAs(string)
// string", "Time() (time.Time, error)".
std::string Signature(std::string_view name, std::span<const platform::Type* const> params, bool variadic,
                      const platform::Type* result, bool returns_error, int results);

}  // namespace reference
