#include "transcarta/extra_data.h"

#include <string_view>

namespace transcarta {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does
// not start one (overlong forms and surrogates are invalid).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = at(i);
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return len;
}

// The decoder takes texts with invalid UTF-8 the way the platform does:
// each byte that is not part of a valid sequence reads as U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

// Numbers are 64-bit floats whatever form they were written in.
void NumbersToFloat(nlohmann::json* v) {
  if (v->is_number()) {
    *v = v->get<double>();
  } else if (v->is_structured()) {
    for (auto& member : *v) NumbersToFloat(&member);
  }
}

const char* KindName(const nlohmann::json& v) {
  if (v.is_array()) return "array";
  if (v.is_string()) return "string";
  if (v.is_number()) return "number";
  if (v.is_boolean()) return "bool";
  return "value";
}

}  // namespace

util::Error DecodeExtraData(const std::string& text, ExtraValues* values) {
  values->clear();
  // The decoder would skip a byte-order mark; the platform does not.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    return util::Error::New("invalid character '\xC3\xAF' looking for beginning of value");
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(ReplaceInvalidUtf8(text));
  } catch (const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!what.empty() && what[0] == '[') {
      if (size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return util::Error::New(std::string(what));
  }
  if (doc.is_null()) return util::Error();
  if (!doc.is_object()) {
    return util::Error::New(std::string("json: cannot unmarshal ") + KindName(doc) +
                            " into Go value of type map[string]interface {}");
  }
  for (auto& [key, member] : doc.items()) {
    NumbersToFloat(&member);
    (*values)[key] = std::move(member);
  }
  return util::Error();
}

}  // namespace transcarta
