// The type check of a template family's actions against static types.
#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/static_type.h"
#include "check/type_observer.h"
#include "htmltemplate/language/ast.h"
#include "htmltemplate/language/funcs.h"

namespace check {

// Checks every action of the template `entry` of `set` and of every template
// it calls, with dot (and $) of `entry` of the model's root type. A called
// template is checked once for each static type it is called with, calls
// inside it followed until the (template, type) pairs repeat. Each finding
// names the node that the engine's execution would fail at, with the
// engine's text where it has one for the fault. Values known only at run
// time, and faults that depend on the data (nil pointers, missing map keys,
// indexes out of range, failing methods and functions), are not reported.
// Functions that the parser did not resolve are looked up in `funcs`.
// Findings are sorted by position, each reported once. An observer, when
// given, hears the type of every command, field and variable evaluated.
std::vector<Finding> CheckTypes(const htmltemplate::TemplateSet& set, const htmltemplate::FuncMap& funcs,
                                std::string_view entry, const TypeModel& model, TypeObserver* observer = nullptr);

}  // namespace check
