// Positions as the protocol counts them (0-based lines; characters in UTF-16
// code units) and as the checker does (byte offsets; 1-based lines and byte
// columns, lines ended by LF alone).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace check::lsp {

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;  // UTF-16 code units from the line's start

  friend bool operator==(const Position&, const Position&) = default;
};

// The lines of one text, ended by LF, CR LF or CR as the protocol has them.
// The text must outlive the index.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  // The position of the byte at `offset` (clamped to the text's end; an
  // offset inside a character or a line end stands at its start).
  Position PositionOf(std::size_t offset) const;
  // The byte offset of a position: a line past the last gives the text's
  // end, a character past the line's end that end, and one inside a
  // character's surrogate pair the character's start.
  std::size_t OffsetOf(Position p) const;

 private:
  std::size_t LineEnd(std::size_t line) const;  // before its line break

  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The byte offset of a checker position: 1-based line and byte column,
// clamped to the text and to the line.
std::size_t OffsetOfLineColumn(std::string_view text, int line, int column);

// How many bytes the UTF-8 sequence at text[i] takes (1 for a byte that
// starts no valid sequence), and how many UTF-16 units it counts as.
std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t* utf16_units);

}  // namespace check::lsp
