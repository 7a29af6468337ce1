/*
 * Holds one function pointer for the whole process; installing another replaces it, and lookups
 * without one give an empty string.
 */
#include "check/lsp/field_documentation.h"

namespace check::lsp {
namespace {

FieldDocumentationFunc installed = nullptr;

}  // namespace

void SetFieldDocumentation(FieldDocumentationFunc f) { installed = f; }

std::string DocumentationOf(std::string_view record_type, std::string_view field) {
  return installed ? installed(record_type, field) : std::string();
}

}  // namespace check::lsp
