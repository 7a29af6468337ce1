// The values that carry one EDIFACT segment through the program.
#pragma once

#include <string>
#include <vector>

namespace edi {

// The values of one data element (its component data elements), in order.
using Component = std::vector<std::string>;

// One segment: an ordered list of data elements. Element 0 holds the tag as
// its value 0. Values are byte texts as the reader stored them (release
// characters removed, converted to UTF-8 or left as input bytes).
struct Segment {
  std::vector<edi::Component> elements;

  // Value y of element x; the empty text when either is negative or out of range.
  const std::string& Value(int x, int y) const;
  // Element x's values; an empty list when x is negative or out of range.
  const edi::Component& Component(int x) const;
  // The segment's tag (element 0, value 0), possibly empty.
  const std::string& Tag() const { return Value(0, 0); }
  // Diagnostics form: each element as a %q-quoted list of texts, joined by spaces.
  std::string String() const;
  // The segment as EDIFACT text with the default separators and terminator.
  std::string ToEdi() const;

  bool empty() const { return elements.empty(); }
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The value with release characters inserted before : + ? and '.
std::string EscapeValue(const std::string& in);
// EscapeValue of each value, in order.
std::vector<std::string> EscapeValues(const std::vector<std::string>& in);

}  // namespace edi
