// The srcset attribute: a comma-separated list of image candidates, each a
// URL and optional descriptors ("a.png 1x, b.png 2x").
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/escaper/content.h"

namespace htmltemplate {

// A srcset value or part of one: trusted srcset as it is; a trusted URL
// normalised with its commas encoded; otherwise each candidate kept (its
// URL normalised) when its URL is safe and its descriptors hold only
// white space, ASCII letters and digits, else replaced by "#ZgotmplZ".
void FilterAndEscapeSrcset(std::string_view s, ContentType type, std::string* out);

}  // namespace htmltemplate
