// The command line of transcarta-check.
#pragma once

#include <string>
#include <vector>

namespace check {

// Exit statuses.
inline constexpr int kExitClean = 0;     // no finding
inline constexpr int kExitFindings = 1;  // at least one finding
inline constexpr int kExitUsage = 2;     // a usage error or an unreadable file

// Runs `transcarta-check [-json] TEMPLATE...` with args (without the
// program's name) in the option syntax of transcarta: appends the findings,
// each "FILE:LINE:COL: message" or with -json one JSON object per line
// ({"file","line","col","message"}), to *out, and complaints to *err.
// Returns the exit status; an unreadable file makes it kExitUsage, after the
// other files have been checked. With -lsp, serves the Language Server
// Protocol on standard input and output instead (TEMPLATE arguments are
// ignored) and returns its exit status: 0 after shutdown and exit, else 1.
int RunCheck(const std::string& program, const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace check
