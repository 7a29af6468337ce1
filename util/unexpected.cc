#include "util/unexpected.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "util/own_symbols.h"

namespace util {

UnexpectedFailure::UnexpectedFailure(std::string text) : text_(std::move(text)), trace_(CaptureStackTrace()) {}

void Fail(std::string text) { throw UnexpectedFailure(std::move(text)); }

std::string CaptureStackTrace() {
  // execinfo's backtrace exists on glibc and on macOS; dladdr names exported
  // symbols, which is enough to follow the chain of calls (a dynamically
  // linked program exports its own functions so that they are named too).
  // A fully static program has no dynamic symbols: its own symbol table
  // names the functions then.
  void* frames[64];
  int n = backtrace(frames, 64);
  std::vector<std::string> own;  // read from the program's file when dladdr names nothing
  std::string out;
  for (int i = 1; i < n; ++i) {  // frame 0 is this function
    char line[64];
    std::snprintf(line, sizeof line, "#%d %p ", i - 1, frames[i]);
    out += line;
    Dl_info info;
    const bool found = dladdr(frames[i], &info) != 0;
    const char* name = found ? info.dli_sname : nullptr;
    if (name == nullptr) {
      if (own.empty()) own = OwnFunctionsAt(std::span<void* const>(frames, n));
      if (!own[i].empty()) name = own[i].c_str();
    }
    if (name != nullptr) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
      out += status == 0 && demangled ? demangled : name;
      std::free(demangled);
    } else if (found && info.dli_fname) {
      out += info.dli_fname;
    } else {
      out += "?";
    }
    out += '\n';
  }
  return out;
}

}  // namespace util
