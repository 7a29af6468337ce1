// The built-in code tables: Dutch descriptions of the EDIFACT codes that the
// message carries, and the two lookup rules every reader uses.
#pragma once

#include <span>
#include <string_view>

#include "deconstruct/segment_list.h"
#include "util/error.h"

namespace deconstruct {

// One code and its description (UTF-8).
struct TableEntry {
  std::string_view code;
  std::string_view description;
};

// A map from a code to its description; codes compare byte for byte.
class Table {
 public:
  constexpr explicit Table(std::span<const TableEntry> entries) : entries_(entries) {}
  // The description of code; the empty text when the table has none.
  std::string_view Lookup(std::string_view code) const;

 private:
  std::span<const TableEntry> entries_;
};

// The tables of one kind of segment, indexed by [element][component]. Every
// array of the program holds exactly one table, at (x, y); every other
// position holds none and behaves as an empty table.
struct TableArray {
  int x;
  int y;
  Table table;
};

// COM [1][1]: the communication channel of a number.
extern const TableArray kTableCOM;
// DTM [1][2]: the names of the date format codes.
extern const TableArray kTableDTM;
// NAD [1][0]: the party function.
extern const TableArray kTableNAD;
// PDI [1][0]: the gender.
extern const TableArray kTablePDI;
// QTY [1][0]: the quantity qualifier.
extern const TableArray kTableQTY;
// RSL [5][0]: whether a result lies within the normal values.
extern const TableArray kTableRSL;
// S03 [2][0]: the one-letter class of an episode or indicator group.
extern const TableArray kTableS03;

// Returned by EdiDate::Time for a format name it cannot read.
inline const util::Error ErrUnknownDateFormat = util::Error::Fixed("Unknown date format");

// The description of val in the table at [x][y] of table, or val itself when
// the position holds no table, the table has no entry for val, or the entry
// is empty. The result may refer to val.
std::string_view TableValueDirect(const TableArray& table, std::string_view val, int x, int y);

// The code at (element x, component y) of ss, read with FieldValue (which
// warns when ss holds more than one segment), described by TableValueDirect.
// The empty text for an empty ss. The result may refer into ss.
std::string_view TableValue(const TableArray& table, SegmentList ss, int x, int y);

}  // namespace deconstruct
