#include "transcarta/version.h"

namespace transcarta {

// TRANSCARTA_VERSION is defined for this file alone, so that a new version
// recompiles one file.
std::string_view Version() { return TRANSCARTA_VERSION; }

}  // namespace transcarta
