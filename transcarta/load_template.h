// Loading the HTML template named on the command line.
#pragma once

#include <optional>
#include <string>

#include "htmltemplate/template.h"
#include "util/error.h"

namespace transcarta {

// The name under which the page template is parsed; the engine's error
// texts name it.
inline constexpr const char* kTemplateName = "next-gen";

// The parsed page template, with the program's nine functions.
struct Template {
  std::optional<htmltemplate::Template> html;
};

// Reads the template file at path and parses it into *tmpl. When the file
// cannot be read, writes "No template found!" to standard error and returns
// the read error ("open <path>: <reason>"). A text that does not parse is an
// unexpected failure (util::Fail with the engine's message).
util::Error LoadTemplate(const std::string& path, Template* tmpl);

}  // namespace transcarta
