// Which zone files the local zone may be read from: the TZif check that
// decides, as the reference platform decides, whether a file gives a zone or
// leaves the local zone at UTC.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when `data` is a TZif zone file of version 1, 2 or 3 whose counts,
// tables and indices hold together (the block of 64-bit times is the one
// checked when the file has one; a footer rule is not needed).
bool IsZoneFileData(std::string_view data);

// True when the file at `path` can be read and IsZoneFileData holds for it.
bool IsZoneFile(const std::string& path);

}  // namespace platform
