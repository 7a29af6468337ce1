// The escaper functions that the escape pass inserts into pipelines, in the
// engine's function shape: each takes the pipeline's value (any number of
// values, as a variadic interface{} parameter), turns it into text (content.h,
// Stringify), and returns the escaped text as a string.
//
// Each can also append its text straight into a buffer (EscaperAppender),
// which the executor does when the escape pass names it in
// IdentifierNode::append_text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace htmltemplate {

enum class EscaperId : uint8_t {
  kAttrEscaper,      // quoted attribute values
  kCommentEscaper,   // inside comments: writes nothing
  kCSSEscaper,       // CSS strings
  kCSSValueFilter,   // CSS outside strings
  kHTMLNameFilter,   // attribute names
  kHTMLEscaper,      // HTML text
  kJSRegexpEscaper,  // JS regexp literals
  kJSStrEscaper,     // JS string literals
  kJSValEscaper,     // JS expressions
  kNospaceEscaper,   // unquoted attribute values
  kRCDATAEscaper,    // <textarea>, <title>
  kSrcsetEscaper,    // srcset values
  kURLEscaper,       // URL query and fragment
  kURLFilter,        // URL start: scheme filter
  kURLNormalizer,    // URL scheme, authority and path
  kEvalArgs,         // the arguments of {{html a b}} printed as one text
};

// Appends the escaped form of the arguments to out.
using EscaperAppendFn = void (*)(std::span<const platform::Value> args, std::string* out);

// The name the escaper has in pipelines ("_html_template_htmlescaper", ...).
std::string_view EscaperName(EscaperId id);

// The function of the escaper; static, never freed.
const platform::Func* EscaperFunc(EscaperId id);

// The escaper's appending form, which its function calls too.
EscaperAppendFn EscaperAppender(EscaperId id);

}  // namespace htmltemplate
