// Constants written in templates: quoted and raw strings, character
// constants and numbers: decimal, hexadecimal, octal and binary integers
// (with '_' separators), decimal and hexadecimal floats, and escapes in
// strings and characters.
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/language/ast.h"
#include "util/error.h"
#include "util/result.h"

namespace htmltemplate {

// Decodes a "quoted" or `raw` string literal (with its quotes).
// Escapes: \a \b \f \n \r \t \v \\ \" \xHH \NNN \uHHHH \UHHHHHHHH; bytes that
// are not UTF-8 become U+FFFD; raw strings lose their carriage returns.
// Fails with ErrInvalidSyntax.
util::Result<std::string> UnquoteString(std::string_view lit);

// The value of a number or a 'c' character constant as written. Fails with
// the parse error's message ("illegal number syntax: \"0x\"", ...).
util::Result<Number> ParseNumber(std::string_view text, bool is_char);

// "invalid syntax": a malformed string or character constant.
inline const util::Error ErrInvalidSyntax = util::Error::Fixed("invalid syntax");

}  // namespace htmltemplate
