// Writing values as JSON in compact form (no white space between tokens, HTML-sensitive characters
// escaped), as the template's JSON function needs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/value.h"
#include "util/error.h"
#include "util/worker_pool.h"

namespace platform {

// Appends v as JSON to out:
// - texts (trusted content types included) in double quotes, with <, >, &,
//   U+2028 and U+2029 as \u escapes, \n \r \t short, other control
//   characters as \u00XX, each byte that is not valid UTF-8 as \ufffd;
// - integers as integers, float64 in the shortest form that reads back
//   (positional between 1e-6 and 1e21, else like 1e+21 or 1e-7);
// - maps as objects with keys in sorted order; lists as arrays, a list that
//   was never filled as null; nil and no value as null;
// - records as objects with their fields in order under their JSON keys,
//   hidden and json_omit fields left out, embedded records' fields standing
//   in the enclosing object (a field of the enclosing record with the same
//   key wins; two at the same depth cancel out);
// - types with a custom JSON form (points in time) through it; errors as {}.
// NaN and infinities, functions and nesting deeper than 10000 fail; on
// failure nothing is appended and the error text is returned,
// e.g. "json: unsupported value: NaN".
util::Error AppendJson(const Value& v, std::string* out);

// Lists at least this long are worth writing on worker threads.
inline constexpr std::size_t kJsonListOnWorkers = 512;

// AppendJson, with the elements of a list of at least kJsonListOnWorkers
// elements written in parts on `workers` (not from a worker thread itself).
// The text, or the error of the first element that fails, is the same.
util::Error AppendJson(const Value& v, util::WorkerPool& workers, std::string* out);

// Appends s as a JSON string (the quoting used by AppendJson).
void AppendJsonString(std::string_view s, std::string* out);

}  // namespace platform
