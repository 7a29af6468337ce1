// One fault found in a template, and where it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

namespace check {

struct Finding {
  int line = 1;  // 1-based
  int col = 1;   // 1-based, in bytes
  std::string message;
  // Not a fault that fails a render: a template never called, a branch that
  // never runs, a printf verb that prints a complaint in place of a value.
  bool warning = false;
  // A call of a template that is not defined. The escaper reports such a call
  // at the same place in its own words, so the checker keeps only that one.
  bool missing_template = false;

  friend bool operator<(const Finding& a, const Finding& b) {
    return std::tie(a.line, a.col, a.warning, a.message) < std::tie(b.line, b.col, b.warning, b.message);
  }
  friend bool operator==(const Finding&, const Finding&) = default;
};

// The finding at byte `offset` of `source` (clamped to its end).
Finding FindingAt(std::string_view source, std::size_t offset, std::string message);

}  // namespace check
