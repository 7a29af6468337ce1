// The command line: the program's options, its positional arguments, the
// line written when they are missing, the options file of -options-file,
// and the extra template values of -extra-data.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dyn.h"
#include "transcarta/flags.h"
#include "util/result.h"

namespace transcarta {

// The settings of one run, fixed once the command line has been read.
struct Options {
  bool fold_medication = true;            // -fold-medication: fold repeated prescriptions
  bool verbose_icpc_description = false;  // -verbose-icpc-description
  std::string csrf_token;                 // -csrf-token: enables the pushback form
  std::string patientname;                // -patientname: overrides the patient's name
  std::string extra_data;                 // -extra-data: JSON object of extra template values
  bool error_status = false;              // -error-status: exit 1 when an error block was written
  std::string options_file;               // -options-file: read before the command line's options
  bool version = false;                   // -version: print the name and version, and stop
  std::vector<std::string> args;          // the positional arguments, in order
};

// Reads the command line (args without the program's name) into *options.
// program is the invocation name shown in the listing. Complaints and the
// listing for help or a malformed option are appended to *diagnostics.
// -options-file is only recorded: ReadOptionsFile reads it.
FlagSet::Outcome ParseOptions(const std::string& program, const std::vector<std::string>& args, Options* options,
                              std::string* diagnostics);

// When options->options_file names a file (and -version was not given),
// reads it and sets *options from its lines first, then from args again.
// A file that cannot be read, a malformed line, a name that is no option or
// may not stand in a file (options-file, version), and a bad boolean give
// kMalformed and one complaint line in *diagnostics naming the file (and
// the line); *options is then left as it was.
FlagSet::Outcome ReadOptionsFile(const std::string& program, const std::vector<std::string>& args, Options* options,
                                 std::string* diagnostics);

// ReadOptionsFile on the file's text, already read from path.
FlagSet::Outcome ApplyOptionsFile(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& path, std::string_view text, Options* options,
                                  std::string* diagnostics);

// "transcarta VERSION" and a line feed, the answer to -version.
std::string VersionLine();

// The line written when the command line lacks its positional arguments:
// local date and time as "YYYY/MM/DD HH:MM:SS", a space, program,
// " <medeur.json> <template> [file]" and a line feed.
std::string UsageLine(const std::string& program, std::time_t now);

// The extra template values: member name to value. Values keep their JSON
// kinds (text, number as a 64-bit float, boolean, null, list, map), nested
// to any depth.
using ExtraValues = platform::Dyn::Object;

// Decodes text, which must be a JSON object or null. Null gives no entries
// and no error. On failure the value is empty (members read before the
// failure are not kept) and the error carries the decoder's message.
util::Result<ExtraValues> DecodeExtraData(const std::string& text);

}  // namespace transcarta
