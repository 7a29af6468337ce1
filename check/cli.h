// The command line of transcarta-check.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace check {

// Exit statuses.
inline constexpr int kExitClean = 0;     // no finding
inline constexpr int kExitFindings = 1;  // at least one finding
inline constexpr int kExitUsage = 2;     // a usage error or an unreadable file

// Runs `transcarta-check [-json] [-Werror] TEMPLATE...` (or -version: the
// program's name and version to *out) with args (without the program's name)
// in the option syntax of transcarta; the file "-" is
// read from stdin_fd and named "<stdin>". Appends the findings, each
// "FILE:LINE:COL: message" ("FILE:LINE:COL: warning: message" for
// warnings) or with -json one JSON object per line
// ({"file","line","col","severity","message"}, severity "error" or
// "warning"), to *out, and complaints to *err; with -json an unreadable
// file is a line of severity "fatal" at line 0 on *out instead. Returns the
// exit status: kExitUsage for a usage error or any unreadable file (the
// other files still checked), else kExitFindings when any finding that
// counts (errors; warnings too with -Werror), else kExitClean. With -lsp,
// serves the Language Server Protocol on standard input and output instead
// (TEMPLATE arguments are ignored) and returns its exit status: 0 after
// shutdown and exit, else 1.
int RunCheck(const std::string& program, const std::vector<std::string>& args, std::string* out, std::string* err,
             int stdin_fd = STDIN_FILENO);

}  // namespace check
