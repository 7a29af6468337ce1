#include "transcarta/extra_data.h"

#include "platform/json_reader.h"

namespace transcarta {

util::Error DecodeExtraData(const std::string& text, ExtraValues* values) {
  values->clear();
  util::Result<platform::Dyn> r = platform::DecodeJsonObject(text);
  // A failure may come after some members were read: none of them is kept.
  if (r.err) return r.err;
  *values = std::move(r.value.MutableObject());
  return util::Error();
}

}  // namespace transcarta
