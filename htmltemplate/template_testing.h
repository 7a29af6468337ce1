// Test access to a template family: looking up the templates it defines.
#pragma once

#include <optional>
#include <string_view>

#include "htmltemplate/template.h"

namespace htmltemplate {

struct TemplateTesting {
  // The family's template called `name`, if it has been defined; executing it
  // runs that template of the family.
  static std::optional<Template> Lookup(const Template& t, std::string_view name);
};

}  // namespace htmltemplate
