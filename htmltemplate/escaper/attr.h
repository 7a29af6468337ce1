// Attribute classification: which attribute names carry URLs, scripts,
// styles or srcset lists, and which element types hold script text.
#pragma once

#include <string_view>

#include "htmltemplate/escaper/content.h"

namespace htmltemplate {

// The kind of content the value of the attribute `name` (already in lower
// case) holds. "data-" is stripped first; a "prefix:" is stripped too, except
// that "xmlns:..." is a URL. Known attribute names have a fixed kind
// (kUnsafe for those that may change how the document is read, such as
// "type", "value" or "http-equiv"); unknown ones starting "on" are scripts,
// and unknown ones containing "src", "uri" or "url" are URLs; all others are
// kPlain.
ContentType AttrTypeOf(std::string_view name);

// True when a <script type="..."> value names a JavaScript or JSON type, so
// that the element's content is script. Parameters after ';' are ignored,
// case and surrounding white space too.
bool IsJSType(std::string_view mime_type);

}  // namespace htmltemplate
