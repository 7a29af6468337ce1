// The three sort orders. Keys are the dates' text forms, compared byte by
// byte. Less takes them afresh at each call; the list sorts take each once
// and repeat only the warning of a date that cannot be read; a list whose
// dates all read is put in order by its keys without comparisons.
#include "transcarta/document/sort.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deconstruct/edi_date.h"
#include "platform/warn.h"
#include "transcarta/document/key_order.h"
#include "util/ordered_jobs.h"

namespace document {
namespace {

// A date's text form, taken once, with the warning line taking it again
// writes. Text forms of up to sixteen bytes (every readable date's) are
// held as two numbers whose order is the texts' byte order, which compare
// without a library call; a longer text and a warning are held apart, so
// that the key of a readable date takes 32 bytes and no allocation.
class DateKey {
 public:
  DateKey() = default;
  explicit DateKey(const deconstruct::EdiDate& date) {
    std::string warning;
    std::string text = date.QuietString(&warning);
    size_ = static_cast<std::uint32_t>(text.size());
    if (Packed()) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint64_t b = static_cast<unsigned char>(text[i]);
        if (i < 8) {
          hi_ |= b << (8 * (7 - i));
        } else {
          lo_ |= b << (8 * (15 - i));
        }
      }
      text.clear();
    }
    if (!text.empty() || !warning.empty()) {
      extra_ = std::make_unique<Extra>(Extra{std::move(text), std::move(warning)});
    }
  }
  // Writes the warning String would write, if any.
  void Take() const {
    if (extra_ && !extra_->warning.empty()) platform::WarnLine(extra_->warning);
  }
  // True when taking the key writes nothing and it is held as numbers.
  bool Quiet() const { return extra_ == nullptr; }
  // Appends the key as three words whose order is Compare's: the packed
  // text, then its length (a shorter text that is equal up to the zeros
  // that pad it comes first).
  void AppendWords(std::vector<std::uint64_t>& out) const {
    out.push_back(hi_);
    out.push_back(lo_);
    out.push_back(size_);
  }
  // Whether the key also packs into two words in the same order: a text
  // shorter than sixteen bytes (every plain date's) leaves the low byte of
  // the second word zero, room for its length.
  bool FitsTwoWords() const { return size_ < 16; }
  // The two words, written at out.
  void WriteTwoWords(std::uint64_t* out) const {
    out[0] = hi_;
    out[1] = lo_ | size_;
  }
  // The byte order of the text forms: negative, zero or positive.
  int Compare(const DateKey& other) const {
    if (Packed() && other.Packed()) {
      if (hi_ != other.hi_) return hi_ < other.hi_ ? -1 : 1;
      if (lo_ != other.lo_) return lo_ < other.lo_ ? -1 : 1;
      // Equal up to the zeros that pad the shorter one: the shorter is first.
      return size_ == other.size_ ? 0 : size_ < other.size_ ? -1 : 1;
    }
    char mine[16], theirs[16];
    return Text(mine).compare(other.Text(theirs));
  }

 private:
  struct Extra {
    std::string text;  // the text form when it is longer than sixteen bytes
    std::string warning;
  };
  bool Packed() const { return size_ <= 16; }
  // The text form; a packed one is written out into buf.
  std::string_view Text(char (&buf)[16]) const {
    if (!Packed()) return extra_->text;
    for (std::size_t i = 0; i < 8; ++i) {
      buf[i] = static_cast<char>(hi_ >> (8 * (7 - i)));
      buf[8 + i] = static_cast<char>(lo_ >> (8 * (7 - i)));
    }
    return std::string_view(buf, size_);
  }

  std::uint64_t hi_ = 0, lo_ = 0;
  std::uint32_t size_ = 0;
  std::unique_ptr<Extra> extra_;  // null when neither is needed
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

// Lists at least twice this long have their keys worked out in parts of
// this many entries on workers.
constexpr std::size_t kKeysPerPart = 2048;

// Calls make(i) for each i in [0, n), which must write nothing, in parts
// on workers when the list is long.
template <class Make>
void MakeKeys(std::size_t n, util::WorkerCount workers, const Make& make) {
  util::WorkerPool* pool = nullptr;
  if (workers.Any() && n >= 2 * kKeysPerPart && !util::WorkerPool::OnWorker()) {
    if (const std::size_t count = workers.Get(); count > 0) pool = &util::WorkerPool::Shared(count);
  }
  if (pool == nullptr || pool->size() == 0) {
    for (std::size_t i = 0; i < n; ++i) make(i);
    return;
  }
  const std::size_t parts = (n + kKeysPerPart - 1) / kKeysPerPart;
  // The keys are written in place: a part's slot holds nothing, and every
  // part is in the window.
  struct Nothing {};
  util::OrderedJobs<Nothing> jobs(*pool, parts, parts);
  jobs.Run(
      [&](std::size_t part, Nothing&, std::size_t) {
        for (std::size_t i = part * kKeysPerPart; i < std::min(n, (part + 1) * kKeysPerPart); ++i) make(i);
      },
      [](std::size_t, Nothing&, const std::exception_ptr&) { return true; });
}

// True when no key writes a warning and each is held as numbers.
bool AllQuiet(std::span<const DateKey> keys) {
  for (const DateKey& k : keys) {
    if (!k.Quiet()) return false;
  }
  return true;
}

// Works out the keys of entries 0..n-1 straight into `keys`, `words` each,
// by write(i, out), which gives false for an entry whose key is not quiet
// (or does not fit the words); false, with keys emptied, when any was not. Holding the words alone, not
// the keys as well, keeps a long list's sort from raising the run's peak
// memory.
template <class Write>
bool QuietKeyWords(std::size_t n, std::size_t words, util::WorkerCount workers, std::vector<std::uint64_t>& keys,
                   const Write& write) {
  keys.assign(n * words, 0);
  std::atomic<bool> loud{false};
  MakeKeys(n, workers, [&](std::size_t i) {
    if (!write(i, keys.data() + i * words)) loud.store(true, std::memory_order_relaxed);
  });
  if (!loud.load(std::memory_order_relaxed)) return true;
  std::vector<std::uint64_t>().swap(keys);
  return false;
}

// Writes the two words of a date's key; false when it is not quiet or does
// not fit them.
bool DateKeyWords(const deconstruct::EdiDate& date, std::uint64_t* out) {
  const DateKey key(date);
  if (!key.Quiet() || !key.FitsTwoWords()) return false;
  key.WriteTwoWords(out);
  return true;
}

// The four words of the keys of a prescription's start and end dates.
bool PrescriptionKeyWords(const MedicationPrescription& p, std::uint64_t* out) {
  return DateKeyWords(p.StartDate, out) && DateKeyWords(p.EndDate, out + 2);
}

// Puts list in the order of the keys, largest first, stable.
template <class List>
void ReorderByKeys(List& list, std::span<const std::uint64_t> keys, std::size_t words) {
  std::vector<std::size_t> order = DescendingKeyOrder(keys, words);
  Reorder(list, order);
}

void Sort(MedicalGroups& list, util::WorkerCount workers) {
  // A list of fewer than two entries makes no comparison: no key is taken.
  if (list.size() < 2) return;
  std::vector<DateKey> dates(list.size());
  MakeKeys(list.size(), workers, [&](std::size_t i) { dates[i] = DateKey(list[i].Date); });
  if (AllQuiet(dates)) {
    // The higher priority first, then the newer date: the priority's sign
    // bit flipped orders it as an unsigned word.
    std::vector<std::uint64_t> keys;
    keys.reserve(4 * list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      keys.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(list[i].SortPriority)) ^ (1ull << 63));
      dates[i].AppendWords(keys);
    }
    std::vector<DateKey>().swap(dates);
    ReorderByKeys(list, keys, 4);
    return;
  }
  SortWith(list, [&](std::size_t i, std::size_t j) {
    if (list[i].SortPriority != list[j].SortPriority) return list[i].SortPriority > list[j].SortPriority;
    return Newer(dates[i], dates[j]);
  });
}

void Sort(JournalEntries& list, util::WorkerCount workers) {
  // A list of fewer than two entries makes no comparison: no key is taken.
  if (list.size() < 2) return;
  std::vector<std::uint64_t> keys;
  if (QuietKeyWords(list.size(), 2, workers, keys,
                    [&](std::size_t i, std::uint64_t* out) { return DateKeyWords(list[i].Date, out); })) {
    ReorderByKeys(list, keys, 2);
    return;
  }
  std::vector<DateKey> dates(list.size());
  MakeKeys(list.size(), workers, [&](std::size_t i) { dates[i] = DateKey(list[i].Date); });
  SortWith(list, [&](std::size_t i, std::size_t j) { return Newer(dates[i], dates[j]); });
}

namespace {

// Puts list in the order of the medication list; starts[i] and ends[i] are
// the keys of list[i].
void OrderMedication(MedicationPrescriptions& list, std::span<const DateKey> starts, std::span<const DateKey> ends) {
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

}  // namespace

void Sort(MedicationPrescriptions& list, util::WorkerCount workers) {
  // A list of fewer than two entries makes no comparison: no key is taken.
  if (list.size() < 2) return;
  std::vector<std::uint64_t> keys;
  if (QuietKeyWords(list.size(), 4, workers, keys,
                    [&](std::size_t i, std::uint64_t* out) { return PrescriptionKeyWords(*list[i], out); })) {
    ReorderByKeys(list, keys, 4);
    return;
  }
  std::vector<DateKey> starts(list.size());
  std::vector<DateKey> ends(list.size());
  MakeKeys(list.size(), workers, [&](std::size_t i) {
    starts[i] = DateKey(list[i]->StartDate);
    ends[i] = DateKey(list[i]->EndDate);
  });
  OrderMedication(list, starts, ends);
}

void SortFolds(MedicationPrescriptions& heads, util::WorkerCount workers) {
  // The keys of every fold that has two entries or more, in one run.
  std::vector<const MedicationPrescription*> entries;
  for (const MedicationPrescription* head : heads) {
    if (head->Fold.size() >= 2) entries.insert(entries.end(), head->Fold.begin(), head->Fold.end());
  }
  std::vector<std::uint64_t> keys;
  if (QuietKeyWords(entries.size(), 4, workers, keys,
                    [&](std::size_t i, std::uint64_t* out) { return PrescriptionKeyWords(*entries[i], out); })) {
    std::size_t at = 0;
    for (MedicationPrescription* head : heads) {
      MedicationPrescriptions& fold = head->Fold;
      if (fold.size() < 2) continue;
      ReorderByKeys(fold, std::span<const std::uint64_t>(keys).subspan(4 * at, 4 * fold.size()), 4);
      at += fold.size();
    }
    return;
  }
  std::vector<DateKey> starts(entries.size());
  std::vector<DateKey> ends(entries.size());
  MakeKeys(entries.size(), workers, [&](std::size_t i) {
    starts[i] = DateKey(entries[i]->StartDate);
    ends[i] = DateKey(entries[i]->EndDate);
  });
  std::size_t at = 0;
  for (MedicationPrescription* head : heads) {
    MedicationPrescriptions& fold = head->Fold;
    if (fold.size() < 2) continue;
    OrderMedication(fold, std::span<const DateKey>(starts).subspan(at, fold.size()),
                    std::span<const DateKey>(ends).subspan(at, fold.size()));
    at += fold.size();
  }
}

}  // namespace document
