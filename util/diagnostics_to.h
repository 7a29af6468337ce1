// Where the diagnostics a thread writes go for a while: a destination that
// util passes on without knowing what it is.
//
// util lies below the code that writes diagnostics, so that code fills this
// in (platform::StderrTo): `redirect(to)` makes `to` the calling thread's
// destination and returns the one before, to be put back the same way.
// Empty: diagnostics are not redirected.
#pragma once

namespace util {

struct DiagnosticsTo {
  void* to = nullptr;
  void* (*redirect)(void* to) = nullptr;
};

}  // namespace util
