// The HTML error block that stands in for the page when a run fails.
#pragma once

#include <string>
#include <string_view>

#include "util/error.h"

namespace transcarta {

// text escaped for HTML in one pass: & < > " ' become entities and a zero
// byte becomes U+FFFD; every other byte is copied.
std::string EscapeErrorText(std::string_view text);

// The block for a failure text:
// <div class="error"><strong>Error:</strong> TEXT</div>, with no line feed.
std::string ErrorBlock(std::string_view text);

// Writes ErrorBlock(text) straight to standard output, bypassing the page
// writer. A failure to write is ignored.
void DumpError(std::string_view text);
inline void DumpError(const util::Error& err) { DumpError(err.Text()); }

}  // namespace transcarta
