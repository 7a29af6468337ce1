#include "transcarta/render.h"

#include "parser/parser.h"

namespace transcarta {

util::Error RenderAfterInput(const RenderInput& in) {
  // The walker takes the segment after UNB as its current one.
  parser::Parser walker = parser::NewParser(in.reader, in.root);
  (void)walker;
  // Document assembly, the patient-name rules, the extra values and the
  // template execution come here.
  return util::Error();
}

}  // namespace transcarta
