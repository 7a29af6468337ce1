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
  Error,  // val is the message; lexing stops
  Eof,
  Text,        // plain text, already trimmed
  LeftDelim,   // {{ (with its trim marker, if any)
  RightDelim,  // }} (with its trim marker, if any)
  Space,       // a run of spaces, tabs and line breaks inside an action
  Identifier,  // a name that is not a keyword
  Field,       // .name
  Variable,    // $name or $
  String,      // "quoted", still quoted
  RawString,   // `raw`, still quoted
  Char,        // 'c', still quoted
  Number,      // a number as written
  Bool,        // true or false
  Dot,         // . alone
  Pipe,        // |
  LeftParen,
  RightParen,
  Assign,     // =
  Declare,    // :=
  OtherChar,  // another printable ASCII character, such as ','
  // Keywords.
  Block,
  Break,
  Continue,
  Define,
  Else,
  End,
  If,
  Nil,
  Range,
  Template,
  With,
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
