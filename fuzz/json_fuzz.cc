// The JSON reader and writer on arbitrary bytes. Besides not crashing or
// tripping a sanitizer: what the reader accepts, the writer writes as valid
// UTF-8 that the reader reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dyn.h"
#include "platform/json_writer.h"
#include "platform/quote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  util::Result<platform::Dyn> r = platform::DecodeJson(text);
  if (r.err) return 0;
  std::string out;
  if (util::Error err = platform::AppendJson(platform::DynValue(r.value), &out)) __builtin_trap();
  if (!platform::ValidUtf8(out)) __builtin_trap();
  util::Result<platform::Dyn> back = platform::DecodeJson(out);
  if (back.err || !(back.value == r.value)) __builtin_trap();
  return 0;
}
