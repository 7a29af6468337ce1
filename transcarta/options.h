// The program's five options and its positional arguments.
#pragma once

#include <string>
#include <vector>

#include "transcarta/flags.h"

namespace transcarta {

// The settings of one run, fixed once the command line has been read.
struct Options {
  bool fold_medication = true;            // -fold-medication: fold repeated prescriptions
  bool verbose_icpc_description = false;  // -verbose-icpc-description
  std::string csrf_token;                 // -csrf-token: enables the pushback form
  std::string patientname;                // -patientname: overrides the patient's name
  std::string extra_data;                 // -extra-data: JSON object of extra template values
  std::vector<std::string> args;          // the positional arguments, in order
  // Not an option: set by the entry point, whose process ends after the run,
  // so that the Document is not taken apart record by record at the end
  // (which takes a noticeable share of a large record's run).
  bool leave_document_at_exit = false;
};

// Reads the command line (args without the program's name) into *options.
// program is the invocation name shown in the listing. Complaints and the
// listing for help or a malformed option are appended to *diagnostics.
FlagSet::Outcome ParseOptions(const std::string& program, const std::vector<std::string>& args, Options* options,
                              std::string* diagnostics);

}  // namespace transcarta
