/*
 * Keeps a compiled RE2 expression behind an opaque heap object and reports each match as byte
 * offsets into the caller's text, so no C++ type has to cross the boundary.
 */
#include "deconstruct/re2_bridge.h"

#include <re2/re2.h>

#include <new>

struct TranscartaRegex {
  explicit TranscartaRegex(const re2::StringPiece& pattern, const RE2::Options& options) : re(pattern, options) {}
  RE2 re;
};

namespace {

RE2::Options BridgeOptions() {
  RE2::Options o;
  o.set_log_errors(false);
  // Long literal texts need more than the default budget; RE2 takes only
  // what an expression actually needs.
  o.set_max_mem(int64_t{256} << 20);
  return o;
}

}  // namespace

extern "C" {

TranscartaRegex* TranscartaRegexNew(const char* pattern, size_t len) {
  auto* re = new (std::nothrow) TranscartaRegex(re2::StringPiece(pattern, len), BridgeOptions());
  if (re == nullptr) return nullptr;
  // RE2 reports a bad pattern through ok() and throws nothing, so the half-useful object is freed
  // here.
  if (!re->re.ok()) {
    delete re;
    return nullptr;
  }
  return re;
}

void TranscartaRegexFree(TranscartaRegex* re) { delete re; }

int TranscartaRegexFind(const TranscartaRegex* re, const char* text, size_t len, size_t pos, size_t* begin,
                        size_t* end) {
  re2::StringPiece match;
  // A pos beyond len counts as no match; on 0 the outputs stay untouched.
  if (!re->re.Match(re2::StringPiece(text, len), pos, len, RE2::UNANCHORED, &match, 1)) return 0;
  *begin = static_cast<size_t>(match.data() - text);
  *end = *begin + match.size();
  return 1;
}
}
