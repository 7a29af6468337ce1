// The command line of transcarta-check.
#pragma once

#include <string>
#include <vector>

namespace check {

// Exit statuses.
inline constexpr int kExitClean = 0;     // no finding
inline constexpr int kExitFindings = 1;  // at least one finding
inline constexpr int kExitUsage = 2;     // a usage error or an unreadable file

// Runs `transcarta-check [-json] TEMPLATE...` (or -version: the program's
// name and version to *out) with args (without the
// program's name) in the option syntax of transcarta: appends the findings,
// each "FILE:LINE:COL: message" or with -json one JSON object per line
// ({"file","line","col","message"}), to *out, and complaints to *err.
// Returns the exit status; an unreadable file makes it kExitUsage, after the
// other files have been checked.
int RunCheck(const std::string& program, const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace check
