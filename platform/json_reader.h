// Reading JSON into dynamic data (platform::DecodeJson, declared in
// platform/dyn.h), and into an object as a map of extra values is read.
#pragma once

#include <string_view>

#include "platform/dyn.h"

namespace platform {

// Decodes `text` as a JSON object into a Dyn of Kind::Object. JSON null gives
// an empty object and no error; any other non-object gives an empty object and
// the error "json: cannot unmarshal <kind> into Go value of type
// map[string]interface {}" (kind: array, string, number, bool); a syntax error
// gives an empty object and the syntax error.
DecodeResult DecodeJsonObject(std::string_view text);

}  // namespace platform
