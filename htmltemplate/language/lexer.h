// The lexer of the template language: splits a template source into text and
// the tokens inside {{ }} actions, honouring the trim markers "{{- " and " -}}"
// and dropping {{/* comments */}}.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"
#include "util/result.h"

namespace htmltemplate {

enum class ItemType {
  kError,  // val is the message; lexing stops
  kEof,
  kText,        // plain text, already trimmed
  kLeftDelim,   // {{ (with its trim marker, if any)
  kRightDelim,  // }} (with its trim marker, if any)
  kSpace,       // a run of spaces, tabs and line breaks inside an action
  kIdentifier,  // a name that is not a keyword
  kField,       // .name
  kVariable,    // $name or $
  kString,      // "quoted", still quoted
  kRawString,   // `raw`, still quoted
  kChar,        // 'c', still quoted
  kNumber,      // a number as written
  kBool,        // true or false
  kDot,         // . alone
  kPipe,        // |
  kLeftParen,
  kRightParen,
  kAssign,     // =
  kDeclare,    // :=
  kOtherChar,  // another printable ASCII character, such as ','
  // Keywords.
  kBlock,
  kBreak,
  kContinue,
  kDefine,
  kElse,
  kEnd,
  kIf,
  kNil,
  kRange,
  kTemplate,
  kWith,
};

struct Item {
  ItemType type;
  std::size_t pos;       // byte offset in the source
  int line;              // 1-based line of pos
  std::string_view val;  // the item's text (a view into the source), or the error message
};

// Lexes all of `src` into items, ending with Eof or with the first Error item.
// After an Error item the result fails with its message; the items are kept
// then too, and the Error item's val views the error's text. An error inside
// an action that began on an earlier line names that line as `name`:LINE.
util::Result<std::vector<Item>> Lex(std::string_view src, std::string_view name = {});

// The length of the real part of a complex constant as it is lexed (3 for
// "1.5-2i"); the whole length for any other number.
std::size_t RealPartLength(std::string_view number);

}  // namespace htmltemplate
