// The three sort orders. Keys are the dates' text forms, compared byte by
// byte. Less takes them afresh at each call; the list sorts take each once
// and repeat only the warning of a date that cannot be read.
#include "transcarta/document/sort.h"

#include <string>
#include <vector>

#include "deconstruct/edi_date.h"

namespace document {
namespace {

// A date's text form, taken once, with what taking it again would write.
class DateKey {
 public:
  explicit DateKey(const deconstruct::EdiDate& date) : date_(&date) { text_ = date.QuietString(&warns_); }
  // The text form as String gives it, warning when String would.
  const std::string& Take() const {
    if (warns_) (void)date_->String();
    return text_;
  }

 private:
  const deconstruct::EdiDate* date_;
  std::string text_;
  bool warns_ = false;
};

// Newer text first. The left key is taken before the right, so that the
// warnings of two bad dates come in the order of the comparison.
bool Newer(const DateKey& a, const DateKey& b) {
  const std::string& x = a.Take();
  const std::string& y = b.Take();
  return x > y;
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

void Sort(MedicalGroups& list) {
  std::vector<DateKey> dates;
  dates.reserve(list.size());
  for (const MedicalGroup& g : list) dates.emplace_back(g.Date);
  SortWith(list, [&](std::size_t i, std::size_t j) {
    if (list[i].SortPriority != list[j].SortPriority) return list[i].SortPriority > list[j].SortPriority;
    return Newer(dates[i], dates[j]);
  });
}

void Sort(JournalEntries& list) {
  std::vector<DateKey> dates;
  dates.reserve(list.size());
  for (const JournalEntry& e : list) dates.emplace_back(e.Date);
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
  SortWith(list, [&](std::size_t i, std::size_t j) {
    const std::string& si = starts[i].Take();
    const std::string& sj = starts[j].Take();
    if (const int c = si.compare(sj); c != 0) return c > 0;
    return Newer(ends[i], ends[j]);
  });
}

}  // namespace document
