// Where hover finds the documentation of a field or method: a function
// installed by the program that knows the template reference. Until one is
// installed, fields have no documentation.
#pragma once

#include <string>
#include <string_view>

namespace check::lsp {

// The documentation (Markdown) of member `field` of the record type named
// `record_type` as template authors know it ("Patient", without package or
// pointer marks); empty when there is none.
using FieldDocumentationFunc = std::string (*)(std::string_view record_type, std::string_view field);

// Installs the function hover asks (nullptr: none).
void SetFieldDocumentation(FieldDocumentationFunc f);

// The installed function's answer, or empty.
std::string DocumentationOf(std::string_view record_type, std::string_view field);

}  // namespace check::lsp
