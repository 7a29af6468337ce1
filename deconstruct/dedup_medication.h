// Removing the instructions for use from a prescription's recipe line.
#pragma once

#include <string>
#include <string_view>

namespace deconstruct {

// left with every occurrence of " " + right (letter case ignored) that is
// followed by a full stop, a white-space character (space, tab, line feed,
// form feed, carriage return) or the end of the text replaced by one space,
// scanning from the start without overlaps; then trailing spaces and full
// stops removed. When right is not valid UTF-8 only the trailing trim runs.
// Each distinct right is compiled once and remembered.
std::string DedupMedication(std::string_view left, std::string_view right);

}  // namespace deconstruct
