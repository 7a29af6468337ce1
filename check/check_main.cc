// transcarta-check: finds a page template's faults before a record does.
#include <unistd.h>

#include <string>
#include <vector>

#include "check/cli.h"
#include "util/fd_io.h"

int main(int argc, char** argv) {
  std::string program = argc > 0 && argv[0] ? argv[0] : "transcarta-check";
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  int status = check::RunCheck(program, args, &out, &err);
  // A failed write has nowhere left to be reported; the status stays the
  // check's.
  static_cast<void>(util::WriteAll(STDOUT_FILENO, out, "/dev/stdout"));
  static_cast<void>(util::WriteAll(STDERR_FILENO, err, "/dev/stderr"));
  return status;
}
