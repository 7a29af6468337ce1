// The conformance driver: runs one template text, as template "case" with
// the driver's functions, on one JSON datum, and reports the outcome as an exit status and the bytes written.
#pragma once

#include <string>
#include <string_view>

#include "htmltemplate/language/funcs.h"
#include "platform/dyn.h"

namespace htmltemplate {

// Exit statuses of the driver.
inline constexpr int kDriverOk = 0;
inline constexpr int kDriverUsage = 2;       // bad arguments, unreadable files, invalid JSON
inline constexpr int kDriverParseError = 3;  // nothing written
inline constexpr int kDriverExecError = 4;   // the output before the failure written

// What one run of the driver did: its exit status and what it wrote.
struct DriverOutcome {
  int status = kDriverOk;
  std::string output;  // standard output
  std::string error;   // the failure's text, for standard error
};

// The driver's functions: safeHTML, safeHTMLAttr, safeJS, safeJSStr, safeCSS,
// safeURL, safeSrcset (a text as trusted content), fail (always an error with
// the argument as text) and int (a number truncated toward zero).
const FuncMap& DriverFuncs();

// Parses `template_text` as template "case" with DriverFuncs() and executes
// it on the JSON value `json_data` (decoded as untyped values).
DriverOutcome RunDriver(std::string_view template_text, std::string_view json_data);

// The same on already decoded data.
DriverOutcome RunDriverOn(std::string_view template_text, const platform::Dyn& data);

}  // namespace htmltemplate
