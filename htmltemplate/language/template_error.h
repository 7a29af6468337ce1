// A template error with its place as data.
//
// The engine's errors read "template: page:3: unexpected EOF" (parsing),
// "html/template:page:2:10: {{.}} appears in an ambiguous context within a
// URL" (escaping) and "template: page:1:2: executing ..." (execution): a
// prefix, the place, ": " and a description. A TemplateError keeps that text
// as one util::Error (its identity is the error's) and, beside it, the place
// it names and where the description starts, so that tools showing errors at
// their place (the checker, editors) read them instead of the text.
//
// It converts to util::Error for callers that only pass the text on:
//   if (util::Error e = t.Parse(text)) ...
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/error.h"

namespace htmltemplate {

// The place an error names: a template, and in it a line and a column.
struct TemplatePosition {
  std::string name;  // the template named; empty when the error names none
  int line = 0;      // 1-based; 0 when the error names no line
  int column = -1;   // 0-based byte offset in the line; -1 when it names none

  // "name", "name:line" or "name:line:column", as the texts show the place.
  std::string Text() const;
};

class [[nodiscard]] TemplateError {
 public:
  // No error.
  TemplateError() = default;

  // An error that names no place: its whole text is the description.
  TemplateError(util::Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  // The error "<prefix><where>: <description>".
  static TemplateError At(std::string_view prefix, TemplatePosition where, std::string_view description);

  explicit operator bool() const { return static_cast<bool>(error_); }
  bool ok() const { return error_.ok(); }

  // The error as the engine reports it; the same identity on every copy.
  const util::Error& error() const { return error_; }
  operator util::Error() const { return error_; }  // NOLINT: implicit by design

  // The whole text, as the platform writes it.
  std::string_view Text() const { return error_.Text(); }
  // The text after the place and its ": " (the whole text without a place).
  std::string_view Description() const { return Text().substr(description_at_); }
  // The place named; its name is empty when the text names none.
  const TemplatePosition& Position() const { return position_; }

 private:
  util::Error error_;
  TemplatePosition position_;
  std::size_t description_at_ = 0;
};

}  // namespace htmltemplate
