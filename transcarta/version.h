// The program's version, as the build sets it from the project's version.
#pragma once

#include <string_view>

namespace transcarta {

// "MAJOR.MINOR.PATCH".
std::string_view Version();

}  // namespace transcarta
