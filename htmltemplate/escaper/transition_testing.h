// Test helper: the context a text leaves, read from the start of an HTML
// document.
#pragma once

#include <string_view>

#include "htmltemplate/escaper/context.h"
#include "htmltemplate/escaper/transition.h"

namespace htmltemplate {

inline Context After(std::string_view text) {
  Context c;
  while (!text.empty()) {
    Step st = ContextAfterText(c, text);
    c = st.ctx;
    text.remove_prefix(st.consumed);
  }
  return c;
}

}  // namespace htmltemplate
