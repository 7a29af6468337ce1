#include "tools/tmplrun/driver.h"

#include <cmath>
#include <cstdint>

#include "htmltemplate/escaper/content.h"
#include "htmltemplate/template.h"
#include "platform/dyn.h"

namespace htmltemplate {
namespace {

using platform::CallResult;
using platform::Type;
using platform::Value;

constexpr const Type* kStringParam[] = {&platform::kStringType};
constexpr const Type* kFloatParam[] = {&platform::kFloat64Type};

// Marks its text argument as trusted content of the type in self.data.
CallResult Trust(const platform::Func& self, std::span<const Value> args) {
  // One function serves all seven content types: data holds the type that TrustFunc stored, and
  // the text is copied into a new string for the value.
  return {Value::TypedOwned(static_cast<const Type*>(self.data), std::string(args[0].AsString())), {}};
}

CallResult FailWith(const platform::Func&, std::span<const Value> args) {
  return {Value::String(""), util::Error::New(std::string(args[0].AsString()))};
}

CallResult ToInt(const platform::Func&, std::span<const Value> args) {
  double f = args[0].AsFloat();
  // Out of range (and NaN) truncates to the smallest integer, as on x86-64.
  if (!(f > -9223372036854775808.0 && f < 9223372036854775808.0)) return {Value::Int(INT64_MIN), {}};
  // The bounds above keep the cast defined; -2.7 gives -2. Exactly -2^63 takes the early return,
  // with the same result.
  return {Value::Int(static_cast<std::int64_t>(std::trunc(f))), {}};
}

platform::Func TrustFunc(std::string_view name, const Type* t) {
  // The same type is both the declared result and data, so what Trust returns matches what the
  // function announces.
  return platform::Func{.name = name, .params = kStringParam, .result = t, .call = &Trust, .data = t};
}

}  // namespace

const FuncMap& DriverFuncs() {
  static const FuncMap funcs = {
      {"safeHTML", TrustFunc("safeHTML", TrustedHTML())},
      {"safeHTMLAttr", TrustFunc("safeHTMLAttr", TrustedHTMLAttr())},
      {"safeJS", TrustFunc("safeJS", TrustedJS())},
      {"safeJSStr", TrustFunc("safeJSStr", TrustedJSStr())},
      {"safeCSS", TrustFunc("safeCSS", TrustedCSS())},
      {"safeURL", TrustFunc("safeURL", TrustedURL())},
      {"safeSrcset", TrustFunc("safeSrcset", TrustedSrcset())},
      {"fail", platform::Func{.name = "fail",
                              .params = kStringParam,
                              .result = &platform::kStringType,
                              .returns_error = true,
                              .call = &FailWith}},
      {"int", platform::Func{.name = "int", .params = kFloatParam, .result = &platform::kIntType, .call = &ToInt}},
  };
  return funcs;
}

DriverOutcome RunDriver(std::string_view template_text, std::string_view json_data) {
  DriverOutcome result;
  util::Result<platform::Dyn> data = platform::DecodeJson(json_data);
  // Data is checked before the template, so when both are bad the status is 2, not 3.
  if (data.err) {
    result.status = kDriverUsage;
    result.error = "bad JSON data: " + std::string(data.err.Text());
    return result;
  }
  return RunDriverOn(template_text, data.value);
}

DriverOutcome RunDriverOn(std::string_view template_text, const platform::Dyn& data) {
  DriverOutcome result;
  Template t("case");
  t.Funcs(DriverFuncs());
  if (util::Error e = t.Parse(template_text)) {
    result.status = kDriverParseError;
    result.error = std::string(e.Text());
    return result;
  }
  // A null datum is no value at all (a nil interface).
  Value dot = data.IsNull() ? Value() : platform::DynValue(data);
  // The writer appends straight to the result, so text produced before a failing action, such as a
  // call to fail, stays in output beside the error.
  util::StringWriter w(&result.output);
  if (util::Error e = t.Execute(w, dot)) {
    result.status = kDriverExecError;
    result.error = std::string(e.Text());
  }
  return result;
}

}  // namespace htmltemplate
