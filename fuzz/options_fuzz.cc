// Fuzzes the command-line option parser: the input is split at zero bytes
// into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transcarta/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  transcarta::Options options;
  std::string diagnostics;
  transcarta::FlagSet::Outcome outcome = transcarta::ParseOptions("fuzz", args, &options, &diagnostics);
  // Positionals are a tail of the arguments; failures always explain themselves.
  if (outcome == transcarta::FlagSet::Outcome::kOk && options.args.size() > args.size()) __builtin_trap();
  if (outcome != transcarta::FlagSet::Outcome::kOk && diagnostics.empty()) __builtin_trap();
  return 0;
}
