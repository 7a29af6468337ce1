// Fuzzes the template checker: arbitrary template text through parsing,
// escaping and the type check against the Document. Besides not crashing or
// hanging, every finding must stand inside the text (a line of it, or just
// past its end) and the findings must come sorted by position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "check/check_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  std::vector<check::Finding> findings = check::CheckTemplate(text);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (size_t i = 0; i < findings.size(); ++i) {
    const check::Finding& f = findings[i];
    if (f.line < 1 || f.line > lines || f.col < 1 || f.message.empty()) std::abort();
    if (i > 0 && f < findings[i - 1]) std::abort();
  }
  return 0;
}
