/*
 * Answers where the template called at the cursor is defined, looking only in the same text. It
 * first finds the call whose name covers the offset, then a definition of that name, and gives a
 * default Json if either search fails.
 */
#include <string>

#include "check/lsp/features.h"
#include "check/lsp/template_names.h"

namespace check::lsp {

Json DefinitionAt(std::string_view uri, std::string_view text, std::size_t offset) {
  std::vector<TemplateName> names = FindTemplateNames(text);
  const TemplateName* call = nullptr;
  // End is exclusive, so a cursor just after the name finds no call.
  for (const TemplateName& n : names)
    if (n.action == TemplateName::Action::kTemplate && n.begin <= offset && offset < n.end) call = &n;
  if (call == nullptr) return Json();
  // The last definition wins, as when the template is parsed.
  const TemplateName* def = nullptr;
  for (const TemplateName& n : names)
    if (n.action != TemplateName::Action::kTemplate && n.name == call->name) def = &n;
  if (def == nullptr) return Json();
  LineIndex lines(text);
  return Json::Object().Set("uri", Json::String(std::string(uri))).Set("range", RangeJson(lines, def->begin, def->end));
}

}  // namespace check::lsp
