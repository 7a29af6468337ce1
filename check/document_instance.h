// One Document to read the static types of the template's data from.
#pragma once

#include "platform/value.h"

namespace check {

// A Document value whose every list of records holds one empty element (the
// medication lists one prescription), so that the type model reaches the
// fields of every record a template can see. Lives for the whole program.
const platform::Value& DocumentInstance();

}  // namespace check
