/*
 * Binds the fields of Options to a FlagSet, builds the line for missing arguments and turns the
 * extra JSON data into a map. The parser writes the option fields directly through their pointers;
 * only the positional arguments are copied over afterwards.
 */
#include "transcarta/options.h"

#include "platform/json_reader.h"

namespace transcarta {

FlagSet::Outcome ParseOptions(const std::string& program, const std::vector<std::string>& args, Options* options,
                              std::string* diagnostics) {
  // Lives for this call only, so its pointers into *options do not outlast it.
  FlagSet flags(program);
  flags.Bool("fold-medication", &options->fold_medication, true, "Fold medication");
  flags.Bool("verbose-icpc-description", &options->verbose_icpc_description, false, "Show verbose icpc description");
  flags.String("csrf-token", &options->csrf_token, "", "CSRF Token for pushback, also enables pushback form");
  flags.String("patientname", &options->patientname, "",
               "Overwrite patient name. If firstname is not present in provided name the viewer tries to locate it in "
               "de edi and append it to the provided name (MicroHIS fix)");
  flags.String("extra-data", &options->extra_data, "", "Extra data for template in json format");
  FlagSet::Outcome outcome = flags.Parse(args, diagnostics);
  // The set is new, so after help or a malformed option this is empty, even if positional
  // arguments were given.
  options->args = flags.Args();
  return outcome;
}

std::string UsageLine(const std::string& program, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // A four-digit year takes 19 characters and the terminator.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  return std::string(stamp) + " " + program + " <medeur.json> <template> [file]\n";
}

util::Result<ExtraValues> DecodeExtraData(const std::string& text) {
  util::Result<platform::Dyn> r = platform::DecodeJsonObject(text);
  if (r.err) return {{}, r.err};
  return {std::move(r.value.MutableObject()), {}};
}

}  // namespace transcarta
