/*
 * Builds an error's text and its place together, leaving out a column when no line is known.
 */
#include "htmltemplate/language/template_error.h"

namespace htmltemplate {

std::string TemplatePosition::Text() const {
  std::string out = name;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
    if (column >= 0) {
      out += ':';
      out += std::to_string(column);
    }
  }
  return out;
}

TemplateError TemplateError::At(std::string_view prefix, TemplatePosition where, std::string_view description) {
  std::string text(prefix);
  text += where.Text();
  text += ": ";
  TemplateError e;
  // Measured before the description is added: "template: ", "page:3" and ": " put its start at 18.
  e.description_at_ = text.size();
  text += description;
  e.error_ = util::Error::New(std::move(text));
  e.position_ = std::move(where);
  return e;
}

}  // namespace htmltemplate
