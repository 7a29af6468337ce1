/*
 * Holds the code tables as constant arrays and the lookups that turn a segment's code into its
 * description. TableValue reads the code from the segments and passes it to TableValueDirect,
 * which checks the position, asks Table::Lookup and falls back to the code itself.
 */
#include "deconstruct/tables.h"

#include "deconstruct/field_value.h"

namespace deconstruct {
namespace {

constexpr TableEntry kCOM[] = {
    {"01", "Telefoon nummer"}, {"03", "Fax"},     {"09", "Mobiel"},
    {"80", "Telefoon nummer"}, {"FX", "Telefax"}, {"TE", "Telefoon nummer"},
};
// StoredDate::From keeps its own list of these format names; a name added only here still works,
// but is stored in the arena.
constexpr TableEntry kDTM[] = {
    {"102", "CCYYMMDD"}, {"203", "CCYYMMDDHHMM"},      {"204", "CCYYMMDDHHMMSS"},
    {"402", "HHMMSS"},   {"711", "CCYYMMDD-CCYYMMDD"}, {"807", "Secondes"},
};
constexpr TableEntry kNAD[] = {
    {"BV", "Overige"},
    {"GP", "Huisarts"},
    {"MR", "Ontvanger"},
    {"MS", "Verzender"},
    {"PH", "Apotheek van inschrijving"},
};
constexpr TableEntry kPDI[] = {
    {"0", "Onbekend"},
    {"1", "Man"},
    {"2", "Vrouw"},
    {"9", "Niet gespecificeerd"},
};
constexpr TableEntry kQTY[] = {
    {"143", "herhalingen"}, {"46", "stuks"},         {"AED", "stuks (maal 1000)"},  {"DTD", "eenheden"},
    {"ITC", "chronisch"},   {"ITD", "herhalen tot"}, {"ITR", "aantal herhalingen"}, {"TOT", "totaal"},
};
constexpr TableEntry kRSL[] = {
    {"0", "Binnen normaalwaarden"},
    {"1", "Buiten normaalwaarden"},
};
constexpr TableEntry kS03[] = {
    {"CI", "C"}, {"EPI", "E"}, {"FAM", "F"}, {"MAR", "I"}, {"PRO", "P"},
};

}  // namespace

// Constant-initialised, so they exist before any code runs.
constinit const TableArray kTableCOM{1, 1, Table(kCOM)};
// In "DTM+329:19800515:102" position [1][2] holds 102, which reads as CCYYMMDD.
constinit const TableArray kTableDTM{1, 2, Table(kDTM)};
constinit const TableArray kTableNAD{1, 0, Table(kNAD)};
constinit const TableArray kTablePDI{1, 0, Table(kPDI)};
constinit const TableArray kTableQTY{1, 0, Table(kQTY)};
constinit const TableArray kTableRSL{5, 0, Table(kRSL)};
constinit const TableArray kTableS03{2, 0, Table(kS03)};

std::string_view Table::Lookup(std::string_view code) const {
  // At most eight entries: a scan is as quick as any index.
  for (const TableEntry& e : entries_) {
    if (e.code == code) return e.description;
  }
  // A missing code and an entry with an empty description look the same to the caller.
  return {};
}

std::string_view TableValueDirect(const TableArray& table, std::string_view val, int x, int y) {
  // With kTablePDI, "2" at (1, 0) gives "Vrouw", while "7" there, or "2" at (1, 1), comes back
  // unchanged.
  if (x != table.x || y != table.y) return val;  // no table there
  std::string_view description = table.table.Lookup(val);
  return description.empty() ? val : description;
}

std::string_view TableValue(const TableArray& table, SegmentList ss, int x, int y) {
  if (ss.empty()) return {};
  return TableValueDirect(table, FieldValue(ss, x, y), x, y);
}

}  // namespace deconstruct
