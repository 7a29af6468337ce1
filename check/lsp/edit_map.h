// Where the bytes of an edited text stood before the edit, taken as one
// replaced stretch between the longest common start and end: the language
// server reads the last text that checked through it while the current one
// does not.
#pragma once

#include <cstddef>
#include <string_view>

namespace check::lsp {

class EditMap {
 public:
  EditMap(std::string_view before, std::string_view after);

  // The offset in `before` of the byte at `offset` of `after`; false inside
  // the replaced stretch.
  bool ToBefore(std::size_t offset, std::size_t* out) const;
  // The reverse.
  bool ToAfter(std::size_t offset, std::size_t* out) const;

 private:
  // From a text of from_size bytes to the other one.
  bool Map(std::size_t offset, std::size_t from_size, std::size_t to_size, std::size_t* out) const;

  std::size_t prefix_ = 0, suffix_ = 0;  // bytes in common at the start and the end
  std::size_t before_size_ = 0, after_size_ = 0;
};

}  // namespace check::lsp
