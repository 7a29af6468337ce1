// The options file of -options-file: one option a line, "name=value", with
// the names and value syntax of the command line; for values that should
// not stand on a command line, where every local user can read them.
//
// A line ends at a line feed (the last one may lack it), and a carriage
// return before the line feed is dropped. An empty line and a line whose
// first byte is "#" are skipped. Anything else is split at its first "=":
// the name before it (without hyphens), the value after it, both taken as
// they stand (no blanks are trimmed, no quotes removed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.h"

namespace transcarta {

// A line with no "=".
inline const util::Error ErrOptionLineWithoutEquals = util::Error::Fixed("not of the form name=value");
// A line that begins with "=".
inline const util::Error ErrOptionLineWithoutName = util::Error::Fixed("no option name before \"=\"");
// A line holding a zero byte, which no command-line argument can hold.
inline const util::Error ErrOptionLineWithZeroByte = util::Error::Fixed("holds a zero byte");

struct OptionLine {
  std::size_t number = 0;  // counted from 1
  std::string name;
  std::string value;
};

// The option lines of a file's text, in order, or the first fault and the
// number of its line. A fault's text never holds the line's bytes, which
// may be a secret.
struct OptionLines {
  std::vector<OptionLine> lines;
  util::Error err;
  std::size_t err_line = 0;
};
OptionLines ParseOptionLines(std::string_view text);

}  // namespace transcarta
