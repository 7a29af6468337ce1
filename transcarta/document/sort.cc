// The three sort orders. Keys are the dates' text forms, compared byte by
// byte. Less takes them afresh at each call; the list sorts take each once
// and repeat only the warning of a date that cannot be read; a list whose
// dates all read is put in order by its keys without comparisons.
#include "transcarta/document/sort.h"

#include <cstdint>
#include <string>
#include <vector>

#include "deconstruct/edi_date.h"
#include "platform/warn.h"
#include "transcarta/document/key_order.h"

namespace document {
namespace {

// A date's text form, taken once, with the warning line taking it again
// writes (empty when none).
// Text forms of up to sixteen bytes (every readable date's) are also held
// as two numbers whose order is the texts' byte order, which compare
// without a library call.
class DateKey {
 public:
  explicit DateKey(const deconstruct::EdiDate& date) {
    text_ = date.QuietString(&warning_);
    packed_ = text_.size() <= 16;
    if (packed_) {
      for (std::size_t i = 0; i < text_.size(); ++i) {
        const std::uint64_t b = static_cast<unsigned char>(text_[i]);
        if (i < 8) {
          hi_ |= b << (8 * (7 - i));
        } else {
          lo_ |= b << (8 * (15 - i));
        }
      }
    }
  }
  // Writes the warning String would write, if any.
  void Take() const {
    if (!warning_.empty()) platform::WarnLine(warning_);
  }
  // True when taking the key writes nothing and it is held as numbers.
  bool Quiet() const { return warning_.empty() && packed_; }
  // Appends the key as three words whose order is Compare's: the packed
  // text, then its length (a shorter text that is equal up to the zeros
  // that pad it comes first).
  void AppendWords(std::vector<std::uint64_t>& out) const {
    out.push_back(hi_);
    out.push_back(lo_);
    out.push_back(text_.size());
  }
  // The byte order of the text forms: negative, zero or positive.
  int Compare(const DateKey& other) const {
    if (packed_ && other.packed_) {
      if (hi_ != other.hi_) return hi_ < other.hi_ ? -1 : 1;
      if (lo_ != other.lo_) return lo_ < other.lo_ ? -1 : 1;
      // Equal up to the zeros that pad the shorter one: the shorter is first.
      return text_.size() == other.text_.size() ? 0 : text_.size() < other.text_.size() ? -1 : 1;
    }
    return text_.compare(other.text_);
  }

 private:
  std::string text_;
  std::string warning_;
  std::uint64_t hi_ = 0, lo_ = 0;
  bool packed_ = false;
};

// Newer text first. The left key is taken before the right, so that the
// warnings of two bad dates come in the order of the comparison.
bool Newer(const DateKey& a, const DateKey& b) {
  a.Take();
  b.Take();
  return a.Compare(b) > 0;
}

bool Newer(const deconstruct::EdiDate& a, const deconstruct::EdiDate& b) {
  std::string x = a.String();
  std::string y = b.String();
  return x > y;
}

}  // namespace

bool MedicalGroups::Less(std::size_t i, std::size_t j) const {
  const MedicalGroup& a = (*this)[i];
  const MedicalGroup& b = (*this)[j];
  if (a.SortPriority != b.SortPriority) return a.SortPriority > b.SortPriority;
  return Newer(a.Date, b.Date);
}

bool JournalEntries::Less(std::size_t i, std::size_t j) const { return Newer((*this)[i].Date, (*this)[j].Date); }

bool MedicationPrescriptions::Less(std::size_t i, std::size_t j) const {
  const MedicationPrescription& a = *(*this)[i];
  const MedicationPrescription& b = *(*this)[j];
  std::string sa = a.StartDate.String();
  std::string sb = b.StartDate.String();
  if (sa != sb) return sa > sb;
  return Newer(a.EndDate, b.EndDate);
}

// True when no key writes a warning and each is held as numbers.
bool AllQuiet(const std::vector<DateKey>& keys) {
  for (const DateKey& k : keys) {
    if (!k.Quiet()) return false;
  }
  return true;
}

// Puts list in the order of the keys, largest first, stable.
template <class List>
void ReorderByKeys(List& list, const std::vector<std::uint64_t>& keys, std::size_t words) {
  std::vector<std::size_t> order = DescendingKeyOrder(keys, words);
  Reorder(list, order);
}

void Sort(MedicalGroups& list) {
  std::vector<DateKey> dates;
  dates.reserve(list.size());
  for (const MedicalGroup& g : list) dates.emplace_back(g.Date);
  if (AllQuiet(dates)) {
    // The higher priority first, then the newer date: the priority's sign
    // bit flipped orders it as an unsigned word.
    std::vector<std::uint64_t> keys;
    keys.reserve(4 * list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      keys.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(list[i].SortPriority)) ^ (1ull << 63));
      dates[i].AppendWords(keys);
    }
    ReorderByKeys(list, keys, 4);
    return;
  }
  SortWith(list, [&](std::size_t i, std::size_t j) {
    if (list[i].SortPriority != list[j].SortPriority) return list[i].SortPriority > list[j].SortPriority;
    return Newer(dates[i], dates[j]);
  });
}

void Sort(JournalEntries& list) {
  std::vector<DateKey> dates;
  dates.reserve(list.size());
  for (const JournalEntry& e : list) dates.emplace_back(e.Date);
  if (AllQuiet(dates)) {
    std::vector<std::uint64_t> keys;
    keys.reserve(3 * list.size());
    for (const DateKey& d : dates) d.AppendWords(keys);
    ReorderByKeys(list, keys, 3);
    return;
  }
  SortWith(list, [&](std::size_t i, std::size_t j) { return Newer(dates[i], dates[j]); });
}

void Sort(MedicationPrescriptions& list) {
  std::vector<DateKey> starts;
  std::vector<DateKey> ends;
  starts.reserve(list.size());
  ends.reserve(list.size());
  for (const MedicationPrescription* mp : list) {
    starts.emplace_back(mp->StartDate);
    ends.emplace_back(mp->EndDate);
  }
  if (AllQuiet(starts) && AllQuiet(ends)) {
    std::vector<std::uint64_t> keys;
    keys.reserve(6 * list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      starts[i].AppendWords(keys);
      ends[i].AppendWords(keys);
    }
    ReorderByKeys(list, keys, 6);
    return;
  }
  SortWith(list, [&](std::size_t i, std::size_t j) {
    starts[i].Take();
    starts[j].Take();
    if (const int c = starts[i].Compare(starts[j]); c != 0) return c > 0;
    return Newer(ends[i], ends[j]);
  });
}

}  // namespace document
