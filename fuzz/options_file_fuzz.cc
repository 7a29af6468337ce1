// Fuzzes the options file of -options-file: the input is the file's text,
// read into options under a command line of two positionals.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transcarta/options.h"
#include "transcarta/options_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  transcarta::OptionLines parsed = transcarta::ParseOptionLines(text);
  // Lines are named in order, hold no line feed, and a name never starts the
  // value: either all lines are kept or a fault names one.
  std::size_t last = 0;
  for (const transcarta::OptionLine& line : parsed.lines) {
    if (line.number <= last || line.name.empty() || line.name.find('\n') != std::string::npos ||
        line.value.find('\n') != std::string::npos) {
      __builtin_trap();
    }
    last = line.number;
  }
  if (parsed.err && (!parsed.lines.empty() || parsed.err_line == 0)) __builtin_trap();

  const std::vector<std::string> args = {"m", "t"};
  transcarta::Options options;
  std::string diagnostics;
  transcarta::FlagSet::Outcome outcome =
      transcarta::ApplyOptionsFile("fuzz", args, "fuzz.conf", text, &options, &diagnostics);
  if (outcome == transcarta::FlagSet::Outcome::kOk && (!diagnostics.empty() || options.args != args)) __builtin_trap();
  if (outcome != transcarta::FlagSet::Outcome::kOk && diagnostics.rfind("options file fuzz.conf:", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
