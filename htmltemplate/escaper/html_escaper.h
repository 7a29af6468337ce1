// Escapers for HTML text, RCDATA, attribute values and attribute names.
// Each appends the escaped form of `s` to `out`; `type` is the trusted kind
// of the text (kPlain for untrusted data).
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/escaper/content.h"

namespace htmltemplate {

// The text the filters write in place of a value they reject.
inline constexpr std::string_view kFilterFailsafe = "ZgotmplZ";

// HTML text: trusted HTML as it is; anything else with NUL as U+FFFD and
// '"', '&', '\'', '+', '<', '>' as character references.
void EscapeHTML(std::string_view s, ContentType type, std::string* out);

// RCDATA (<textarea>, <title>): like EscapeHTML, but trusted HTML is only
// normalised (its '&' kept as it is, so references stay references).
void EscapeRCDATA(std::string_view s, ContentType type, std::string* out);

// A quoted attribute value: like EscapeHTML; trusted HTML loses its tags
// and is then normalised.
void EscapeAttr(std::string_view s, ContentType type, std::string* out);

// An unquoted attribute value: also white space, '=' and '`' become
// references, NUL becomes "&#xfffd;", and the noncharacters U+FDD0-U+FDEF
// and U+FFF0-U+FFFF (invalid bytes count as U+FFFD) become "&#x...;".
void EscapeHTMLNospace(std::string_view s, ContentType type, std::string* out);

// An attribute name: a trusted attribute (name=value) as it is; otherwise
// the text in lower case when it is a plain attribute name of ASCII letters
// and digits, else kFilterFailsafe.
void FilterHTMLName(std::string_view s, ContentType type, std::string* out);

// The text of the HTML fragment s without its tags and comments (for
// trusted HTML placed in an attribute). Text that holds no tag comes back
// unchanged.
void StripTags(std::string_view s, std::string* out);

}  // namespace htmltemplate
