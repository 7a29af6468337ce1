// Reading JSON: the one reader of JSON texts in the program. ReadJson hands
// the parts of a text to a handler as it reads them; DecodeJson (declared in
// platform/dyn.h) builds dynamic data with it, DecodeJsonObject an object as
// a map of extra values is read.
//
// The grammar is RFC 8259's, with white space around the text allowed. Inside
// strings each byte that is not valid UTF-8, and each escaped lone surrogate,
// becomes U+FFFD. Nesting deeper than 10000 (objects and arrays together) is
// rejected. Syntax errors are worded "unexpected end of JSON input", "invalid
// character 'x' looking for beginning of value", "invalid character 'x' after
// object key", ...
#pragma once

#include <string>
#include <string_view>

#include "platform/dyn.h"
#include "util/error.h"
#include "util/result.h"

namespace platform {

// Receives the parts of one JSON text in document order. Each call returns
// the empty error to go on, or an error that stops reading.
class JsonHandler {
 public:
  virtual ~JsonHandler() = default;
  virtual util::Error Null() = 0;
  virtual util::Error Bool(bool b) = 0;
  // literal: the number as written; value: the nearest double, infinite
  // when the number is too large for one.
  virtual util::Error Number(std::string_view literal, double value) = 0;
  // A string value, decoded (escapes resolved) as UTF-8.
  virtual util::Error String(std::string text) = 0;
  virtual util::Error StartObject() = 0;
  // A member's key, decoded as strings are; its value comes next.
  virtual util::Error Key(std::string key) = 0;
  virtual util::Error EndObject() = 0;
  virtual util::Error StartArray() = 0;
  virtual util::Error EndArray() = 0;
};

// Reads text, handing each part to handler. Returns the empty error when the
// text is one well-formed JSON value; otherwise the first syntax error, or
// the first error the handler returned, whichever comes first in the text.
util::Error ReadJson(std::string_view text, JsonHandler& handler);

// Decodes `text` as a JSON object into a Dyn of Kind::kObject. JSON null gives
// an empty object and no error; any other non-object gives an empty object and
// the error "json: cannot unmarshal <kind> into Go value of type
// map[string]interface {}" (kind: array, string, number, bool); a syntax error
// gives an empty object and the syntax error.
util::Result<Dyn> DecodeJsonObject(std::string_view text);

}  // namespace platform
