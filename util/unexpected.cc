#include "util/unexpected.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace util {

UnexpectedFailure::UnexpectedFailure(std::string text) : text_(std::move(text)), trace_(CaptureStackTrace()) {}

void Fail(std::string text) { throw UnexpectedFailure(std::move(text)); }

std::string CaptureStackTrace() {
  // execinfo's backtrace exists on glibc and on macOS; dladdr names exported
  // symbols, which is enough to follow the chain of calls (the program is
  // linked with -rdynamic so that its own functions are named too).
  void* frames[64];
  int n = backtrace(frames, 64);
  std::string out;
  for (int i = 1; i < n; ++i) {  // frame 0 is this function
    char line[64];
    std::snprintf(line, sizeof line, "#%d %p ", i - 1, frames[i]);
    out += line;
    Dl_info info;
    if (dladdr(frames[i], &info) && info.dli_sname) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      out += status == 0 && demangled ? demangled : info.dli_sname;
      std::free(demangled);
    } else if (dladdr(frames[i], &info) && info.dli_fname) {
      out += info.dli_fname;
    } else {
      out += "?";
    }
    out += '\n';
  }
  return out;
}

}  // namespace util
