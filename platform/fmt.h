// Value printing in the text/template language's terms (Go 1.19 fmt): the
// default text form (%v), %+v with record field names, and printf with its
// verbs, flags, width and precision, including the texts it writes for a
// wrong argument kind (%!d(string=x)), a missing argument (%!s(MISSING)) and
// extra arguments (%!(EXTRA string=x)).
//
// Supported verbs: %v %+v %#v (texts quoted, otherwise as %v) %T %% %t
// %d %b %o %O %x %X %c %q %U (integers), %e %E %f %F %g %G %x %X %b
// (floats), %s %q %x %X (texts), %p; flags + - # 0 space; width and
// precision, also from arguments (*), and explicit argument indexes [n].
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace platform {

// Appends v in its default form (%v): texts unchanged, numbers in their
// shortest form, <nil>, [a b], map[a:1 b:2], {a b}, values with a text form
// (Error() or String()) through it.
void AppendValue(const Value& v, std::string* out);
// The same with record field names (%+v): {Name:a Other:b}.
void AppendValuePlus(const Value& v, std::string* out);

// Appends args formatted by format.
void AppendPrintf(std::string_view format, std::span<const Value> args, std::string* out);
std::string Sprintf(std::string_view format, std::span<const Value> args);
std::string Sprintf(std::string_view format, std::initializer_list<Value> args);

// Appends args in their default forms, with a space between two operands
// when neither is a text (a value of Kind::kString).
void AppendPrint(std::span<const Value> args, std::string* out);
std::string Sprint(std::span<const Value> args);
std::string Sprint(std::initializer_list<Value> args);

// Appends args in their default forms, always separated by spaces, and a
// line feed.
void AppendPrintln(std::span<const Value> args, std::string* out);
std::string Sprintln(std::span<const Value> args);

// The first n runes of s (all of s when it has fewer), as %.Ns prints it:
// each byte that is no part of a valid UTF-8 sequence counts as one rune.
std::string_view TruncateRunes(std::string_view s, size_t n);

// Appends d formatted as a float64 is formatted by strconv:
// fmt 'e', 'E', 'f', 'g' or 'G', prec digits (-1: the fewest digits that
// read back as d; for 'g' that also means exponent form below 1e-4 and from
// 1e+06 on -- printing's %v). NaN is "NaN", infinities "+Inf" and "-Inf".
void AppendFloat(double d, char fmt, int prec, std::string* out);

}  // namespace platform
