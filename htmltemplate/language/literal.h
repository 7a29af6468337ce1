// Constants written in templates: quoted and raw strings, character
// constants and numbers, with the platform's literal syntax.
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/language/ast.h"

namespace htmltemplate {

// Decodes a "quoted" or `raw` string literal (with its quotes) into *out.
// Escapes: \a \b \f \n \r \t \v \\ \" \xHH \NNN \uHHHH \UHHHHHHHH; bytes that
// are not UTF-8 become U+FFFD; raw strings lose their carriage returns.
// On failure *err gets the message.
bool UnquoteString(std::string_view lit, std::string* out, std::string* err);

// Fills *n from a number or a 'c' character constant as written. On failure
// *err gets the message ("illegal number syntax: \"0x\"", ...).
bool ParseNumber(std::string_view text, bool is_char, NumberNode* n, std::string* err);

}  // namespace htmltemplate
