// The page template: the HTML template file named on the command line,
// parsed with the nine functions it may call, its long ranges run on
// worker threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "htmltemplate/language/funcs.h"
#include "htmltemplate/template.h"
#include "util/result.h"

namespace transcarta {

// The name under which the page template is parsed: "next-gen", the name of
// the page design the program renders. The engine's error texts name it
// ("template: next-gen:3:5: ...").
inline constexpr const char* kTemplateName = "next-gen";

// The parsed page template, with the program's nine functions.
struct PageTemplate {
  std::optional<htmltemplate::Template> html;  // set once loaded
};

// The most worker threads a run uses (one per core up to this, none on a
// single core), for the contacts, the sort keys, long ranges and long JSON
// lists: past six, handing their results on in order takes about as long as
// making them.
inline constexpr std::size_t kMostWorkers = 6;

// Reads the template file at path and parses it. When the file cannot be
// read, writes "No template found!" to standard error and returns the read
// error ("open <path>: <reason>"). A text that does not parse is an
// unexpected failure (util::ThrowUnexpected with the engine's message).
util::Result<PageTemplate> LoadTemplate(const std::string& path);

// Parses text as the page template; a text that does not parse is an
// unexpected failure, as for LoadTemplate.
PageTemplate ParseTemplate(std::string text);

// MultiLine, reformatDate, YieldDosage, CalcTextareaHeight, Includes,
// ConvertLinebreaks, JSON, HasEndDates and EndDateInPast.
const htmltemplate::FuncMap& TemplateFunctions();

// The text with & < > " ' escaped for HTML (platform::HtmlEscape) and every
// line feed replaced by <br>; a zero byte stays as it is.
std::string ConvertLinebreaksText(std::string_view text);

// One plus the number of line feeds in text.
int64_t CalcTextareaHeight(std::string_view text);

}  // namespace transcarta
