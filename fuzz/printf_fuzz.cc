// Printf with an arbitrary format and a fixed mix of arguments, and quoting
// of arbitrary bytes. Besides not crashing or tripping a sanitizer: quoted
// texts are valid UTF-8, and ASCII-only quoting yields ASCII.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fmt.h"
#include "platform/quote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::vector<std::string> list{"a", "b\n"};
  static const std::map<std::string, double> map{{"x", 1.5}, {"y", -0.0}};
  const platform::Value args[] = {
      platform::Value::Int(-42),   platform::Value::Float(1e21), platform::Value::String(text),
      platform::Value::Bool(true), platform::Value::Nil(),       platform::ValueOf(list),
      platform::ValueOf(map),      platform::Value::Int(7),      platform::Value::Error("e"),
  };
  std::string out = platform::Sprintf(text, args);

  std::string q;
  platform::QuoteTo(text, &q);
  if (!platform::ValidUtf8(q)) __builtin_trap();
  q.clear();
  platform::QuoteTo(text, /*ascii_only=*/true, &q);
  for (char c : q) {
    if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
  }
  return 0;
}
