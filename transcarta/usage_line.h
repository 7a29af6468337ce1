// The line written when the command line lacks its positional arguments.
#pragma once

#include <ctime>
#include <string>

namespace transcarta {

// The logger's line: local date and time as "YYYY/MM/DD HH:MM:SS", a space,
// program, " <medeur.json> <template> [file]" and a line feed.
std::string UsageLine(const std::string& program, std::time_t now);

}  // namespace transcarta
