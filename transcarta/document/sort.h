// Sorting the Document's lists with their own Len, Less and Swap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "transcarta/document/journal_entry.h"
#include "transcarta/document/medical_group.h"
#include "transcarta/document/medication_prescription.h"
#include "util/worker_count.h"
#include "util/worker_pool.h"

namespace document {

// Runs shorter than this are lengthened before merging.
inline constexpr std::size_t kMinRun = 32;

// Stable merge sort of the positions in order by less(a, b) over positions,
// using the runs already present: a list that is in order or in reverse
// order costs one or two comparisons per entry; any list costs about
// n log2 n comparisons at most.
template <class Less>
void SortPositions(std::vector<std::size_t>& order, Less less) {
  const std::size_t n = order.size();
  auto at = [&order](std::size_t k) { return order.begin() + static_cast<std::ptrdiff_t>(k); };
  // Starts of the runs, then n. A falling run (each entry Less than or equal
  // to the one before) is reversed in place, and then each group of equal
  // entries in it is reversed back, which keeps the sort stable.
  std::vector<std::size_t> runs;
  std::vector<std::size_t> ties;  // starts of the groups of equal entries of a falling run
  for (std::size_t i = 0; i < n;) {
    runs.push_back(i);
    std::size_t j = i + 1;
    if (j < n && less(order[j], order[j - 1])) {
      ties.assign({i, j});
      for (++j; j < n; ++j) {
        if (less(order[j], order[j - 1])) {
          ties.push_back(j);
        } else if (less(order[j - 1], order[j])) {
          break;
        }
      }
      std::reverse(at(i), at(j));
      ties.push_back(j);
      for (std::size_t g = 0; g + 1 < ties.size(); ++g) {
        if (ties[g + 1] - ties[g] > 1) std::reverse(at(i + j - ties[g + 1]), at(i + j - ties[g]));
      }
    } else if (j < n) {
      for (++j; j < n && !less(order[j], order[j - 1]); ++j) {
      }
    }
    // Short runs are lengthened by binary insertion, which takes fewer
    // comparisons than merging many tiny runs.
    const std::size_t end = std::min(n, i + kMinRun);
    for (; j < end; ++j) {
      const std::size_t x = order[j];
      std::size_t lo = i, hi = j;  // insert after every entry that x is not Less than
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (less(x, order[mid])) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      std::copy_backward(at(lo), at(j), at(j + 1));
      order[lo] = x;
    }
    i = j;
  }
  runs.push_back(n);

  // Merge neighbouring runs pairwise until one is left; on ties the left
  // run's entry goes first.
  std::vector<std::size_t> buffer(n);
  while (runs.size() > 2) {
    std::vector<std::size_t> merged;
    std::size_t r = 0;
    for (; r + 2 < runs.size(); r += 2) {
      std::size_t a = runs[r], a_end = runs[r + 1], b = runs[r + 1], b_end = runs[r + 2], out = runs[r];
      while (a < a_end && b < b_end) buffer[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
      while (a < a_end) buffer[out++] = order[a++];
      while (b < b_end) buffer[out++] = order[b++];
      merged.push_back(runs[r]);
    }
    if (r + 1 < runs.size()) {  // an odd run out keeps its place
      std::copy(at(runs[r]), order.end(), buffer.begin() + static_cast<std::ptrdiff_t>(runs[r]));
      merged.push_back(runs[r]);
    }
    merged.push_back(n);
    order.swap(buffer);
    runs.swap(merged);
  }
}

// Moves the entries of list so that the one at order[k] before goes to k,
// by list.Swap only, one cycle of the permutation at a time (the list's
// records are not copied). order must be a permutation of 0..Len()-1; it is
// used up.
template <class List>
void Reorder(List& list, std::vector<std::size_t>& order) {
  // A finished position is marked by order[k] == k.
  for (std::size_t start = 0; start < order.size(); ++start) {
    std::size_t k = start;
    while (order[k] != start) {
      std::size_t next = order[k];
      list.Swap(k, next);
      order[k] = k;
      k = next;
    }
    order[k] = k;
  }
}

// Sorts list so that no entry stands after one that less(a, b) says it is
// Less than, where a and b are positions before sorting. Stable: entries
// whose keys are equal keep their order, so equal-dated entries stay in
// message order on every run and build. (For lists of up to 12 entries this
// is also the order a plain insertion sort gives.) Entries are moved only by list.Swap, once
// the order is known, so the list's records are not copied.
template <class List, class Less>
void SortWith(List& list, Less less) {
  const std::size_t n = list.Len();
  if (n < 2) return;
  // order[k] is the position, before sorting, of the entry that goes to k.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  SortPositions(order, less);
  Reorder(list, order);
}

// Sorts any list with its own Len, Less and Swap; each comparison is one
// call of list.Less.
template <class List>
void Sort(List& list) {
  SortWith(list, [&list](std::size_t a, std::size_t b) { return list.Less(a, b); });
}

// The Document's three lists, in the orders of their Less. These work out
// each date's text form once per sort instead of at every comparison; a date
// whose text form warns still warns at every comparison that takes it, in the
// order Less would, so what is written is the same as with Sort above. A
// list none of whose dates warns has no comparisons to show: it is put in
// the same (stable) order by its keys, in time linear in its length. With
// workers, the text forms of a long list are worked out on that many worker
// threads of the process's pool (util::WorkerPool::Shared); a PerCore count
// is counted only for a list that long.
void Sort(MedicalGroups& list, util::WorkerCount workers = {});
void Sort(JournalEntries& list, util::WorkerCount workers = {});
void Sort(MedicationPrescriptions& list, util::WorkerCount workers = {});
// Sort of the Fold of each of heads, in the order of heads.
void SortFolds(MedicationPrescriptions& heads, util::WorkerCount workers = {});

}  // namespace document
