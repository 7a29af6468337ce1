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

namespace {

// One line per frame: its number, its address and its function's name.
std::string NameFrames(std::span<void* const> frames) {
  // execinfo's backtrace exists on glibc and on macOS; dladdr names exported
  // symbols, which is enough to follow the chain of calls (a dynamically
  // linked program exports its own functions so that they are named too).
  // A fully static program has no dynamic symbols: its own symbol table
  // names the functions then.
  std::vector<std::string> own;  // read from the program's file when dladdr names nothing
  std::string out;
  for (size_t i = 0; i < frames.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "#%zu %p ", i, frames[i]);
    out += line;
    Dl_info info;
    const bool found = dladdr(frames[i], &info) != 0;
    const char* name = found ? info.dli_sname : nullptr;
    if (name == nullptr) {
      if (own.empty()) own = OwnFunctionsAt(frames);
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

}  // namespace

UnexpectedFailure::UnexpectedFailure(std::string text) : text_(std::move(text)) {
  frame_count_ = backtrace(frames_, kMaxFrames);
}

const std::string& UnexpectedFailure::StackTrace() const {
  if (!named_) {
    // Frame 0 is the constructor, which the trace shows as the place of the
    // failure.
    trace_ = NameFrames(std::span<void* const>(frames_, static_cast<size_t>(frame_count_ > 0 ? frame_count_ : 0)));
    named_ = true;
  }
  return trace_;
}

void ThrowUnexpected(std::string text) { throw UnexpectedFailure(std::move(text)); }

}  // namespace util
