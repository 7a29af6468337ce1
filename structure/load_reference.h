// Loading the JSON structure description into a tree.
#pragma once

#include <memory>
#include <string_view>

#include "structure/node.h"

namespace structure {

// Decodes a structure description ({"format": [node, ...]}; node keys name,
// description, mandatory, components, children, matched in any letter case,
// the later occurrence winning; unknown keys ignored; a "parent" key must
// hold a node object or null and is discarded) and returns the root "$" with
// the top-level nodes as children and every Parent link set. A description
// that cannot be decoded (malformed JSON, wrong value types, null nodes)
// raises util::UnexpectedFailure with the reader's message.
std::unique_ptr<Node> LoadReference(std::string_view json);

}  // namespace structure
