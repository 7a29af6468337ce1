// Fuzzes the template engine end to end: parsing, escaping and execution of
// arbitrary template texts on arbitrary JSON data.
//
// Input: the template text, optionally followed by a NUL byte and a JSON
// datum (null when absent or invalid). Besides not crashing, the engine must
// never let data through unescaped: when the datum holds the marker "</zq"
// and the template neither contains "zq" itself nor calls a function that
// marks text as trusted, the marker must not appear in the output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "htmltemplate/template.h"
#include "platform/dyn.h"
#include "tools/tmplrun/driver.h"

namespace {

// Keeps at most 1 MB of output, then fails the execution.
class CappedWriter : public util::Writer {
 public:
  util::Error WriteOut(std::string_view data) override {
    if (out.size() + data.size() > (1u << 20)) return util::Error::New("output cap reached");
    out.append(data);
    return {};
  }
  std::string out;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::size_t sep = input.find('\0');
  std::string_view text = input.substr(0, sep);
  std::string_view json = sep == std::string_view::npos ? std::string_view("null") : input.substr(sep + 1);

  util::Result<platform::Dyn> data = platform::DecodeJson(json);
  if (data.err) data.value = platform::Dyn();
  htmltemplate::Template t("case");
  t.Funcs(htmltemplate::DriverFuncs());
  t.LimitSteps(200000);  // nested ranges and recursion can otherwise run for ages
  if (t.Parse(text)) return 0;
  platform::Value dot = data.value.IsNull() ? platform::Value() : platform::DynValue(data.value);
  CappedWriter w;
  // An execution error is an outcome like any other: the output written
  // before it is checked the same way. Its description ends its text.
  htmltemplate::TemplateError err = t.Execute(w, dot);
  if (err && !err.Text().ends_with(err.Description())) __builtin_trap();

  bool marked = json.find("</zq") != std::string_view::npos;
  bool trusted = text.find("safe") != std::string_view::npos || text.find("zq") != std::string_view::npos;
  if (marked && !trusted && w.out.find("</zq") != std::string::npos) __builtin_trap();
  return 0;
}
