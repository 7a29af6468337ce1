// Byte lists in the value model: the type "[]uint8" (a list of "uint8"
// integers), which a time's MarshalJSON, MarshalText, MarshalBinary,
// GobEncode and AppendFormat give.
//
// A byte list prints as its numbers with %v ([97 98]) and as its text with
// %s, %q, %x and %X; as JSON it is its bytes in standard base64 in quotes.
#pragma once

#include <string>
#include <string_view>

#include "platform/value.h"

namespace platform {

// "uint8" (Kind::kInt): a byte, also what indexing a text gives.
const Type* Uint8Type();
// "[]uint8" (Kind::kList of Uint8Type()).
const Type* BytesType();

// A byte list that owns `bytes`; never nil.
Value BytesValue(std::string bytes);

// A list of bytes: of BytesType() or a part of one (elements of Uint8Type()).
bool IsByteList(const Value& v);
// The bytes of a byte list (empty for a nil one).
std::string ByteListText(const Value& v);

// Appends `bytes` in standard base64 with padding.
void AppendBase64(std::string_view bytes, std::string* out);

}  // namespace platform
