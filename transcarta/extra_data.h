// The extra template values given as JSON with the -extra-data option.
#pragma once

#include <string>

#include "platform/dyn.h"
#include "util/error.h"

namespace transcarta {

// Member name to value. Values keep their JSON kinds (text, number as a
// 64-bit float, boolean, null, list, map), nested to any depth.
using ExtraValues = platform::Dyn::Object;

// Decodes text, which must be a JSON object or null, into *values (emptied
// first). Null gives no entries and no error. On failure *values is empty
// and the error carries the decoder's message.
util::Error DecodeExtraData(const std::string& text, ExtraValues* values);

}  // namespace transcarta
