/*
 * Checks the sorts of the Document's lists for order, stability and the exact warnings written to
 * standard error. Small hand-made lists pin down the order of each kind of entry, and longer
 * generated ones are compared with a reference result: the standard stable sort, SortWith over the
 * list's own Less, or the same sort without a worker count. Generated entries carry their input
 * position as author, anchor or recipe, so a swap of two entries with equal dates shows up. Where
 * warnings matter, a capture is read after the reference sort and again after the sort under test,
 * and the two texts must be equal.
 */
#include "transcarta/document/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "deconstruct/texts_testing.h"
#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"
#include "util/stderr_capture_testing.h"

namespace document {
namespace {

using deconstruct::testing::KeepText;

// A date as the message sends it, kept in the test arena by Keep.
struct Sent {
  // A std::string and not a C string, because some tests send texts that hold a zero byte, which
  // has to count towards the length.
  std::string date;
  // Empty for a text that is sent without a format.
  std::string format;
};
deconstruct::EdiDate Keep(const Sent& d) { return deconstruct::testing::KeepDate(d.date, d.format); }

// An empty argument gives a Sent with neither text nor format, which stands for a missing date;
// anything else is tagged as an eight-digit day.
Sent Day(const char* yyyymmdd) { return yyyymmdd[0] ? Sent{yyyymmdd, "CCYYMMDD"} : Sent{}; }

MedicalGroup Group(const char* anchor, int priority, const Sent& date = {}) {
  MedicalGroup g;
  g.Anchor = KeepText(anchor);
  g.SortPriority = priority;
  g.Date = Keep(date);
  return g;
}

JournalEntry Entry(const char* author, const Sent& date) {
  JournalEntry e;
  e.Author = KeepText(author);
  e.Date = Keep(date);
  return e;
}

// Priority is decided first, highest in front: ind has the newest date of all but priority 0, so
// it ends last. Among the three groups of priority 50 the dates run 2021, 2020, none, so a missing
// date goes after all real ones.
TEST(Sort, MedicalGroupsByPriorityThenNewestStart) {
  MedicalGroups gs = {
      Group("epi2021", 50, Day("20210101")),  Group("ind", 0, Day("20230101")),      Group("epi-none", 50),
      Group("pro2019", 100, Day("20190101")), Group("epi2020", 50, Day("20200101")),
  };
  Sort(gs);
  std::vector<std::string> got;
  for (const auto& g : gs) got.push_back(std::string(g.Anchor));
  EXPECT_EQ(got, (std::vector<std::string>{"pro2019", "epi2021", "epi2020", "epi-none", "ind"}));
}

TEST(Sort, PrescriptionsByNewestStartThenNewestEnd) {
  // The list holds pointers to these records. A deque keeps its elements in place when it grows at
  // the end, so the pointers that add returned earlier stay valid.
  std::deque<MedicationPrescription> store;
  auto add = [&](const char* start, const char* end, const char* recipe) {
    MedicationPrescription& mp = store.emplace_back();
    mp.StartDate = Keep(Day(start));
    mp.EndDate = Keep(Day(end));
    mp.Recipe = KeepText(recipe);
    return &mp;
  };
  // june and open share a start date, so the end date decides, and the missing end of open puts it
  // second. none has no start and goes last.
  MedicationPrescriptions l = {add("20210301", "", "open"), add("20200101", "20200201", "old"),
                               add("20210301", "20210601", "june"), add("", "", "none")};
  Sort(l);
  std::vector<std::string> got;
  for (const auto* mp : l) got.push_back(std::string(mp->Recipe));
  EXPECT_EQ(got, (std::vector<std::string>{"june", "open", "old", "none"}));
}

TEST(Sort, IsStableAndMatchesTheKeyOrder) {
  // Inputs of every shape (in order, reversed, runs, ties, few keys), checked
  // against the standard stable sort by the same keys.
  const char* days[] = {"20210102", "20210101", "", "20210103", "2021-01-02", "20201231"};
  struct Case {
    const char* name;
    int size;
    int (*key)(int i, int n);  // index into days
  };
  // In the last case entries 0 and 2 have the same date and entry 1 an older one, so the result
  // must be 0, 2, 1: entry 2 passes entry 1 but not its equal, entry 0.
  const Case cases[] = {
      {"few keys scattered", 500, [](int i, int) { return (i * 7) % 5; }},
      {"newest first", 300, [](int i, int) { return i < 100   ? 3
                                                    : i < 200 ? 0
                                                              : 1; }},
      {"oldest first", 300, [](int i, int) { return i < 100   ? 5
                                                    : i < 200 ? 1
                                                              : 0; }},
      {"oldest first, one each", 6, [](int i, int) { return (7 - i) % 6; }},
      {"all equal", 50, [](int, int) { return 0; }},
      {"sawtooth", 257, [](int i, int) { return i % 6; }},
      {"two entries", 2, [](int i, int) { return i; }},
      {"three falling then rising", 3, [](int i, int) { return i == 1 ? 5 : 0; }},
  };
  for (const Case& c : cases) {
    JournalEntries j;
    for (int i = 0; i < c.size; ++i) {
      const int k = c.key(i, c.size);
      // The author is the input position, so the comparison of whole entries below also catches
      // tied entries that changed places. Days 2 and 4 go without a format, as one is empty and
      // the other is already written with dashes.
      j.push_back(Entry(std::to_string(i).c_str(), Sent{days[k], k == 2 || k == 4 ? "" : "CCYYMMDD"}));
    }
    JournalEntries want = j;
    // Greater text first means newest first, with the empty text at the end.
    std::stable_sort(want.begin(), want.end(),
                     [](const JournalEntry& a, const JournalEntry& b) { return a.Date.String() > b.Date.String(); });
    Sort(j);
    EXPECT_EQ(j, want) << c.name;
  }
}

TEST(Sort, ShortListsAreLeftAlone) {
  JournalEntries none;
  Sort(none);
  EXPECT_TRUE(none.empty());
  JournalEntries one = {Entry("a", {"bad", "CCYYMMDD"})};
  // Started after the entry is built, so that only what Sort itself writes is looked at.
  util::testing::StderrCapture capture;
  Sort(one);
  EXPECT_EQ(capture.Take(), "");  // no comparison, so no warning
  EXPECT_EQ(one[0].Author, "a");
}

// There is no 30 February, so the date of b stays as raw text. It first differs from the text of a
// at the fourth byte, 1 against 0, which makes b the newer one and moves it to the front.
TEST(Sort, UnreadableDateWarnsAtEachComparisonAndSortsByItsRawText) {
  JournalEntries j = {Entry("a", Day("20200101")), Entry("b", {"20210230", "CCYYMMDD"})};
  util::testing::StderrCapture capture;
  Sort(j);
  std::string warnings = capture.Take();
  // Two entries need one comparison, and that comparison takes the unreadable date once, hence a
  // single line.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_TRUE(warnings.starts_with("EdiDate: Invalid date 20210230 for format CCYYMMDD: ")) << warnings;
  // "20210230" > "2020-01-01" byte for byte.
  EXPECT_EQ(j[0].Author, "b");
}

// The Document's lists are sorted with each date's text taken once; the
// order and every warning, in order, must be what sorting through Less
// gives. Lists without a warning are sorted by their keys alone (quiet).
TEST(Sort, KeyedSortsOfTheDocumentsListsMatchSortingThroughLess) {
  // Readable and unreadable dates, texts without a format (long ones, ones
  // with a NUL or a high byte, prefixes of others), equal ones.
  const Sent noisy[] = {Day("20210102"),
                        {"20210230", "CCYYMMDD"},
                        {},
                        Day("20201231"),
                        {"2021x", "CCYYMMDD"},
                        {"20210101", "Weird"},
                        Day("20210102"),
                        {"2021-01-02 and then some more", ""},
                        {"2021-01-02 and then", ""},
                        {std::string("2021-01-02\0", 11), ""},
                        {"2021-01-02\xff", ""},
                        {"2021-01-0", ""},
                        {"2021-01-02 and then some less", ""}};
  // Only keys of up to sixteen bytes that write nothing, sorted without
  // comparisons.
  const Sent quiet[] = {Day("20210102"),
                        {},
                        Day("20201231"),
                        {"20210101", ""},
                        Day("20210102"),
                        {std::string("2021-01-02\0", 11), ""},
                        {"2021-01-02\xff", ""},
                        {"2021-01-0", ""},
                        {"20210101123000", "CCYYMMDDHHMMSS"},
                        {"2021-01-02 and t", ""}};
  // Only keys shorter than sixteen bytes, which also pack into two words:
  // the length decides between texts equal up to their padding.
  const Sent packed[] = {Day("20210102"),
                         {},
                         Day("20201231"),
                         {"20210101", ""},
                         {std::string("2021-01-02\0", 11), ""},
                         {"2021-01-02\xff", ""},
                         {"2021-01-0", ""},
                         {"2021-01-02 and ", ""},
                         {"2021-01-02 and", ""},
                         {std::string("2021-01-02 and\0", 15), ""}};
  for (const int set : {0, 1, 2}) {
    const bool warns = set == 0;
    const std::span<const Sent> dates = set == 0   ? std::span<const Sent>(noisy)
                                        : set == 1 ? std::span<const Sent>(quiet)
                                                   : std::span<const Sent>(packed);
    const int count = static_cast<int>(dates.size());
    const int n = 300;
    // Steps through the table by 7, which shares no factor with the table sizes 13 and 10, and
    // shifts by one more place every 11 entries so that the pattern varies. For i = 12, salt 0 and
    // 13 dates the index is (84 + 1) % 13 = 7. With 300 entries every date comes up many times, so
    // there are plenty of ties.
    auto date = [&](int i, int salt) { return dates[(i * 7 + i / 11 + salt) % count]; };
    // Calls SortWith directly because a plain Sort(list) would pick the overload for the list's
    // own type, which is the one under test, over the template.
    auto through_less = [](auto& list) {
      SortWith(list, [&list](std::size_t a, std::size_t b) { return list.Less(a, b); });
    };
    // Calls make twice, so both sorts start from equal lists in the same input order. The capture
    // covers the building as well as the sorting on both sides, which keeps the two texts
    // comparable.
    auto check = [warns](auto make, auto through_less, auto names) {
      util::testing::StderrCapture capture;
      auto want = make();
      through_less(want);
      std::string want_warnings = capture.Take();
      auto got = make();
      Sort(got);
      EXPECT_EQ(capture.Take(), want_warnings);
      EXPECT_EQ(names(got), names(want));
      // Guards the tables themselves: the first set has to warn and the other two must stay
      // silent, or the test would miss the case it is meant to cover.
      EXPECT_EQ(want_warnings.empty(), !warns);
    };

    check(
        [&] {
          JournalEntries j;
          for (int i = 0; i < n; ++i) j.push_back(Entry(std::to_string(i).c_str(), date(i, 0)));
          return j;
        },
        through_less,
        [](const JournalEntries& j) {
          std::vector<std::string> v;
          for (const auto& e : j) v.push_back(std::string(e.Author));
          return v;
        });

    check(
        [&] {
          MedicalGroups g;
          // Priorities cycle through -1, 0 and 1, so negative ones are sorted too and each
          // priority holds 100 groups whose dates must decide.
          for (int i = 0; i < n; ++i) g.push_back(Group(std::to_string(i).c_str(), i % 3 - 1, date(i, 1)));
          return g;
        },
        through_less,
        [](const MedicalGroups& g) {
          std::vector<std::string> v;
          for (const auto& e : g) v.push_back(std::string(e.Anchor));
          return v;
        });

    // Lives outside the builder because the lists only point into it. Each call of the builder
    // adds 300 fresh records, so the two lists are compared by recipe and not by pointer.
    std::deque<MedicationPrescription> storage;
    check(
        [&] {
          MedicationPrescriptions l;
          for (int i = 0; i < n; ++i) {
            MedicationPrescription& mp = storage.emplace_back();
            mp.Recipe = KeepText(std::to_string(i));
            mp.StartDate = Keep(date(i, 2));
            // The salt is one higher than for the start, so the end is the next date in the table.
            // The first two tables hold 20210102 twice with different dates after it, which gives
            // equal starts with unequal ends.
            mp.EndDate = Keep(date(i, 3));
            l.push_back(&mp);
          }
          return l;
        },
        through_less,
        [](const MedicationPrescriptions& l) {
          std::vector<std::string> v;
          for (const auto* mp : l) v.push_back(std::string(mp->Recipe));
          return v;
        });
  }
}

// Long lists have their keys worked out on workers: the order and the
// warnings are those of one thread, for the lists and for the folds.
TEST(Sort, KeysOnWorkersGiveTheOrderAndWarningsOfOneThread) {
  const Sent dates[] = {Day("20210102"), {"20210230", "CCYYMMDD"}, {},
                        Day("20201231"), {"2021x", "CCYYMMDD"},    {"2021-01-02 and then some more", ""},
                        Day("20210103")};
  const int count = static_cast<int>(std::size(dates));
  std::deque<MedicationPrescription> storage;
  auto prescription = [&](int i) {
    MedicationPrescription& mp = storage.emplace_back();
    mp.Recipe = KeepText(std::to_string(i));
    // With seven dates the term i * 7 drops out, leaving (i / 13) % 7: entries 0 to 12 share the
    // first date, 13 to 25 the second. Within such a stretch the end date has to decide.
    mp.StartDate = Keep(dates[(i * 7 + i / 13) % count]);
    mp.EndDate = Keep(dates[(i * 3 + i / 5) % count]);
    return &mp;
  };
  auto names = [](const MedicationPrescriptions& l) {
    std::vector<std::string> v;
    for (const auto* mp : l) v.push_back(std::string(mp->Recipe));
    return v;
  };
  util::testing::StderrCapture capture;

  MedicationPrescriptions one, many;
  JournalEntries one_journal, many_journal;
  for (int i = 0; i < 10000; ++i) {
    one.push_back(prescription(i));
    one_journal.push_back(Entry(std::to_string(i).c_str(), dates[(i * 5 + i / 7) % count]));
    many_journal.push_back(Entry(std::to_string(i).c_str(), dates[(i * 5 + i / 7) % count]));
  }
  // Copied before the first sort, so both lists begin in the same order. They share their records,
  // which is harmless as sorting only moves the pointers.
  many = one;
  Sort(one);
  Sort(one_journal);
  const std::string one_warnings = capture.Take();
  // Same sequence as above, prescriptions and then journal, since the warnings of both are
  // compared as one text.
  Sort(many, 3);
  Sort(many_journal, 3);
  EXPECT_EQ(capture.Take(), one_warnings);
  EXPECT_FALSE(one_warnings.empty());
  EXPECT_EQ(names(many), names(one));
  for (std::size_t i = 0; i < one_journal.size(); ++i) EXPECT_EQ(many_journal[i].Author, one_journal[i].Author);

  // Heads with folds of 0, 1, 2 and more entries, more than 4096 in all.
  MedicationPrescriptions heads;
  for (int h = 0; h < 120; ++h) {
    MedicationPrescription* head = prescription(100000 + h);
    // Every fourth head gets 3 * h entries, from 0 up to 348 for h = 116, and the others 0 to 2.
    // That makes 5220 + 90 = 5310 in all, so the total is long while many single folds are tiny.
    for (int k = 0; k < (h % 4 == 0 ? 3 * h : h % 3); ++k) head->Fold.push_back(prescription(h * 1000 + k));
    heads.push_back(head);
  }
  // Sorting changes each Fold in place, so the unsorted ones are saved here and put back before
  // SortFolds runs on them.
  std::vector<MedicationPrescriptions> folds_before;
  for (const auto* head : heads) folds_before.push_back(head->Fold);
  // Goes through the heads in list order, which fixes the order of warnings that SortFolds has to
  // reproduce.
  for (auto* head : heads) Sort(head->Fold);
  const std::string fold_warnings = capture.Take();
  std::vector<std::vector<std::string>> want;
  for (std::size_t h = 0; h < heads.size(); ++h) {
    want.push_back(names(heads[h]->Fold));
    heads[h]->Fold = folds_before[h];
  }
  SortFolds(heads, 3);
  EXPECT_EQ(capture.Take(), fold_warnings);
  EXPECT_FALSE(fold_warnings.empty());
  for (std::size_t h = 0; h < heads.size(); ++h) EXPECT_EQ(names(heads[h]->Fold), want[h]) << "head " << h;
}

}  // namespace
}  // namespace document
