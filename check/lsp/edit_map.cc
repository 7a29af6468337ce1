/*
 * Compares the two texts once, then shifts offsets from one to the other by the difference in
 * length, giving none inside the differing middle.
 */
#include "check/lsp/edit_map.h"

#include <algorithm>

namespace check::lsp {

EditMap::EditMap(std::string_view before, std::string_view after)
    : before_size_(before.size()), after_size_(after.size()) {
  std::size_t most = std::min(before.size(), after.size());
  while (prefix_ < most && before[prefix_] == after[prefix_]) ++prefix_;
  // Stopping at most - prefix_ keeps the two ends from overlapping: "aa" against "aaa" gives
  // prefix 2 and suffix 0.
  while (suffix_ < most - prefix_ && before[before.size() - 1 - suffix_] == after[after.size() - 1 - suffix_])
    ++suffix_;
}

bool EditMap::Map(std::size_t offset, std::size_t from_size, std::size_t to_size, std::size_t* out) const {
  if (offset < prefix_) {
    *out = offset;
    return true;
  }
  // The end offset counts too, so a cursor at the end of one text maps to the end of the other.
  if (offset >= from_size - suffix_ && offset <= from_size) {
    *out = offset - (from_size - suffix_) + (to_size - suffix_);
    return true;
  }
  return false;
}

bool EditMap::ToBefore(std::size_t offset, std::size_t* out) const {
  return Map(offset, after_size_, before_size_, out);
}

bool EditMap::ToAfter(std::size_t offset, std::size_t* out) const {
  return Map(offset, before_size_, after_size_, out);
}

}  // namespace check::lsp
