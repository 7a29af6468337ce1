// Synthetic MEDEUR interchanges for benchmarks and fuzzing seeds: a made-up
// general-practice record with every segment group the viewer reads,
// deterministic from a seed and of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace edigen {

struct GeneratorOptions {
  uint64_t seed = 1;
  // Stop adding contacts once the output holds at least this many bytes
  // (0: use contacts instead).
  uint64_t size = 0;
  // Number of contacts when size is 0.
  uint64_t contacts = 20;
  bool una = false;             // begin with a service string advice
  bool newlines = true;         // a line feed after each terminator
  bool crlf = false;            // carriage return and line feed instead
  std::string syntax = "UNOC";  // UNB syntax identifier
  std::string his;              // sending system (RFF+HIS); empty: picked from the seed
};

// Writes one interchange to sink in pieces of up to about 64 KiB. The same
// options give the same bytes on every platform.
void Generate(const GeneratorOptions& options, const std::function<void(std::string_view)>& sink);

// Reads a size such as 4096, 64K, 10M or 1G (powers of 1024); false when
// text is not one.
bool ParseSize(std::string_view text, uint64_t* size);

}  // namespace edigen
