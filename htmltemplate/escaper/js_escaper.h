// Escapers for JavaScript: string literal content, regular expression
// literal content, and the finishing of values written as JS expressions.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "htmltemplate/escaper/content.h"
#include "platform/value.h"

namespace htmltemplate {

// Content of a '...' or "..." JS string: quotes, '&', '+', '/', '<', '>',
// '`', '\\' and control characters escaped (\n, \u0022, \/, ...), U+2028
// and U+2029 too. Trusted JS string content keeps its backslash escapes.
void EscapeJSStr(std::string_view s, ContentType type, std::string* out);

// Content of a /.../ JS regexp: like EscapeJSStr, with the regexp
// metacharacters escaped too; the empty text becomes "(?:)" so that the
// literal does not turn into a comment.
void EscapeJSRegexp(std::string_view s, ContentType type, std::string* out);

// Appends a value's JSON text as a JS expression: U+2028 and U+2029 escaped,
// and padded with a space on each side when it starts or ends with an
// identifier character (so that "x in{{.}}" cannot form "in1"). An empty
// JSON text becomes " null ".
void AppendJSValue(std::string_view json, std::string* out);
// The same for the JSON text already written to out from mark on, changed
// in place: a large value needs no copy of its own.
void FinishJSValueInPlace(std::string* out, std::size_t mark);

// A JS expression for the escaper's arguments: trusted JS as it is, trusted
// JS string content in double quotes, a value with a text form (String())
// as a JSON string of it, anything else as its JSON form; several arguments
// are printed as one text first. Finished by AppendJSValue. A value that
// has no JSON form becomes a comment and null (" /* reason */null ").
void AppendJSValueOf(std::span<const platform::Value> args, std::string* out);

// True for the ASCII characters that can continue a JS identifier or number.
bool IsJSIdentPart(char32_t r);

}  // namespace htmltemplate
