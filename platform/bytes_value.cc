/*
 * Lets a std::string stand in the value model as a list of uint8 integers, and encodes bytes as
 * base64. The list descriptor's callbacks read the std::string behind a value, and a list counts
 * as bytes by the address of its element descriptor, not by its name.
 */
#include "platform/bytes_value.h"

#include <memory>

namespace platform {
namespace {

constexpr Type kUint8Type{.kind = Kind::kInt, .name = "uint8"};

Type MakeBytesType() {
  Type t{.kind = Kind::kList, .name = "[]uint8", .elem = &kUint8Type};
  t.list_len = [](const void* l) { return static_cast<const std::string*>(l)->size(); };
  t.list_at = [](const void* l, size_t i) {
    return Value::TypedInt(&kUint8Type, static_cast<unsigned char>((*static_cast<const std::string*>(l))[i]));
  };
  return t;
}

}  // namespace

const Type* Uint8Type() { return &kUint8Type; }

const Type* BytesType() {
  // Built once, on first use; its address then stays fixed, which the type comparison in
  // ByteListText needs.
  static const Type t = MakeBytesType();
  return &t;
}

Value BytesValue(std::string bytes) {
  return Value::Owned(BytesType(), std::make_shared<const std::string>(std::move(bytes)));
}

bool IsByteList(const Value& v) { return v.kind() == Kind::kList && v.type()->elem == &kUint8Type; }

std::string ByteListText(const Value& v) {
  // Only this exact type is known to hold a std::string; other byte lists are read element by
  // element.
  if (v.type() == BytesType()) return *v.As<std::string>();
  std::string out;
  size_t n = v.Len();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(v.At(i).AsInt()));
  return out;
}

void AppendBase64(std::string_view bytes, std::string* out) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t w = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    *out += kDigits[w >> 18];
    *out += kDigits[(w >> 12) & 63];
    *out += kDigits[(w >> 6) & 63];
    *out += kDigits[w & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // One or two bytes are left, and '=' fills the group to four digits: "a" (0x61) gives indexes 24
  // and 16, so "YQ==".
  uint32_t w = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
  if (rest == 2) w |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
  *out += kDigits[w >> 18];
  *out += kDigits[(w >> 12) & 63];
  *out += rest == 2 ? kDigits[(w >> 6) & 63] : '=';
  *out += '=';
}

}  // namespace platform
