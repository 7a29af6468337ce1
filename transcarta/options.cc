#include "transcarta/options.h"

namespace transcarta {

FlagSet::Outcome ParseOptions(const std::string& program, const std::vector<std::string>& args, Options* options,
                              std::string* diagnostics) {
  FlagSet flags(program);
  flags.Bool("fold-medication", &options->fold_medication, true, "Fold medication");
  flags.Bool("verbose-icpc-description", &options->verbose_icpc_description, false, "Show verbose icpc description");
  flags.String("csrf-token", &options->csrf_token, "", "CSRF Token for pushback, also enables pushback form");
  flags.String("patientname", &options->patientname, "",
               "Overwrite patient name. If firstname is not present in provided name the viewer tries to locate it in "
               "de edi and append it to the provided name (MicroHIS fix)");
  flags.String("extra-data", &options->extra_data, "", "Extra data for template in json format");
  FlagSet::Outcome outcome = flags.Parse(args, diagnostics);
  options->args = flags.Args();
  return outcome;
}

}  // namespace transcarta
