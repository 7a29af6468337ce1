// Loading the HTML template named on the command line.
#pragma once

#include <string>

#include "util/error.h"

namespace transcarta {

// The loaded template. For now its text; the parsed template with its
// functions takes this place when the engine is wired in.
struct Template {
  std::string text;
};

// Reads the template file at path into *tmpl. When it cannot be read, writes
// "No template found!" to standard error and returns the read error
// ("open <path>: <reason>").
util::Error LoadTemplate(const std::string& path, Template* tmpl);

}  // namespace transcarta
