// Sorting the Document's lists with their own Len, Less and Swap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace document {

// Sorts list (MedicalGroups, JournalEntries or MedicationPrescriptions) so
// that no entry stands after one it is Less than. Stable: entries whose keys
// are equal keep their order, so equal-dated entries stay in message order
// on every run and build. Each comparison is one call of list.Less, which
// takes its keys afresh; entries are moved only by list.Swap, once the order
// is known, so the list's records are not copied.
template <class List>
void Sort(List& list) {
  const std::size_t n = list.Len();
  if (n < 2) return;
  // order[k] is the position, before sorting, of the entry that goes to k.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&list](std::size_t a, std::size_t b) { return list.Less(a, b); });
  // Apply the permutation one cycle at a time; a finished position is marked
  // by order[k] == k.
  for (std::size_t start = 0; start < n; ++start) {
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

}  // namespace document
