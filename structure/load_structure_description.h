// Loading the JSON structure description into a tree.
#pragma once

#include <memory>
#include <string_view>

#include "structure/format_node.h"

namespace structure {

// Decodes a structure description ({"format": [node, ...]}; node keys name,
// description, mandatory, components, children, matched in any letter case,
// the later occurrence winning; unknown keys ignored; "description" must hold
// a string, "components" an array, "parent" a node object (or null for
// each), and all three are dropped) and returns the root "$" with the
// top-level nodes as children and every parent link set. The JSON is read by
// platform::ReadJson. A description that cannot be decoded (malformed JSON,
// wrong value types, null nodes) raises util::UnexpectedFailure with the
// reader's message ("unexpected end of JSON input", ...) or a type error
// ("cannot unmarshal string into \"mandatory\"").
std::unique_ptr<FormatNode> LoadStructureDescription(std::string_view json);

}  // namespace structure
