/*
 * Parses into a local template and moves it to the caller only on success, so a failed load leaves
 * *tmpl as it was.
 */
#include "transcarta/load_template.h"

#include "transcarta/os_file.h"
#include "transcarta/template_functions.h"
#include "util/unexpected.h"
#include "util/warn.h"

namespace transcarta {

util::Error LoadTemplate(const std::string& path, Template* tmpl) {
  std::string text;
  if (util::Error err = ReadFile(path, &text)) {
    util::Warn("No template found!", {});
    return err;
  }
  htmltemplate::Template t(kTemplateName);
  // Registered before Parse, because the template text refers to these functions by name.
  t.Funcs(TemplateFunctions());
  if (util::Error err = t.Parse(text)) util::Fail(std::string(err.Text()));
  tmpl->html = std::move(t);
  return util::Error();
}

}  // namespace transcarta
