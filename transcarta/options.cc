/*
 * Binds the program's options to the fields of an Options and fills them in up to two passes.
 * ParseOptions reads the command line; when that names an options file, ReadOptionsFile loads its
 * text and ApplyOptionsFile builds a second Options from the defaults, the file's lines and the
 * same arguments, in that order. The result replaces the caller's Options only when every step
 * succeeded. The remaining functions build the version and usage lines and decode the extra
 * template values.
 */
#include "transcarta/options.h"

#include "platform/json_reader.h"
#include "transcarta/options_file.h"
#include "transcarta/os_file.h"
#include "transcarta/version.h"

namespace transcarta {
namespace {

// The program's options, defined on flags with *options as their targets.
void DefineOptions(FlagSet& flags, Options* options) {
  // Each definition stores its default in *options at once, so calling this resets these fields.
  // The set keeps pointers into *options, which must stay in place while flags is in use.
  flags.Bool("fold-medication", &options->fold_medication, true, "Fold medication");
  flags.Bool("verbose-icpc-description", &options->verbose_icpc_description, false, "Show verbose icpc description");
  flags.String("csrf-token", &options->csrf_token, "", "CSRF Token for pushback, also enables pushback form");
  flags.String("patientname", &options->patientname, "",
               "Overwrite patient name. If firstname is not present in provided name the viewer tries to locate it in "
               "de edi and append it to the provided name (MicroHIS fix)");
  flags.String("extra-data", &options->extra_data, "", "Extra data for template in json format");
  flags.Bool("error-status", &options->error_status, false,
             "Exit with status 1 when an error block was written or the page could not be written");
  flags.String("options-file", &options->options_file, "",
               "Read options from this file, one name=value a line, before the command line's");
  flags.Bool("version", &options->version, false, "Print the program's name and version, and exit");
}

}  // namespace

FlagSet::Outcome ParseOptions(const std::string& program, const std::vector<std::string>& args, Options* options,
                              std::string* diagnostics) {
  FlagSet flags(program);
  DefineOptions(flags, options);
  FlagSet::Outcome outcome = flags.Parse(args, diagnostics);
  // After help or a malformed option the set holds no positional arguments, so options->args
  // becomes empty, while options read before the fault stay set.
  options->args = flags.Args();
  return outcome;
}

FlagSet::Outcome ReadOptionsFile(const std::string& program, const std::vector<std::string>& args, Options* options,
                                 std::string* diagnostics) {
  // Both cases leave nothing to read, and *options stands as the command line set it.
  if (options->options_file.empty() || options->version) return FlagSet::Outcome::kOk;
  // A copy, because options->options_file is overwritten when *options is replaced.
  const std::string path = options->options_file;
  auto [text, err] = ReadFile(path);
  if (err) {
    *diagnostics += "options file " + path + ": " + std::string(err.Text()) + "\n";
    return FlagSet::Outcome::kMalformed;
  }
  return ApplyOptionsFile(program, args, path, text, options, diagnostics);
}

FlagSet::Outcome ApplyOptionsFile(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& path, std::string_view text, Options* options,
                                  std::string* diagnostics) {
  OptionLines parsed = ParseOptionLines(text);
  auto complain = [&](std::size_t line, std::string_view complaint) {
    *diagnostics += "options file " + path + ":" + std::to_string(line) + ": " + std::string(complaint) + "\n";
    return FlagSet::Outcome::kMalformed;
  };
  if (parsed.err) return complain(parsed.err_line, parsed.err.Text());
  // Starts from the defaults and takes all writes, so a fault on a later line cannot leave
  // *options half changed.
  Options read;
  FlagSet flags(program);
  DefineOptions(flags, &read);
  for (const OptionLine& line : parsed.lines) {
    // Both were settled before the file was opened: its path is in use and the version test has
    // been passed.
    if (line.name == "options-file" || line.name == "version") {
      return complain(line.number, "-" + line.name + " cannot be set in an options file");
    }
    std::string complaint;
    // Lines apply in order, so a name that is repeated ends with its last value.
    if (!flags.Set(line.name, line.value, &complaint)) return complain(line.number, complaint);
  }
  // The command line was read once already: it parses the same way again,
  // now over the file's values.
  std::string again;
  FlagSet::Outcome outcome = flags.Parse(args, &again);
  *diagnostics += again;
  // Arguments that do not parse end here, with *options still untouched.
  if (outcome != FlagSet::Outcome::kOk) return outcome;
  read.args = flags.Args();
  *options = std::move(read);
  return outcome;
}

std::string VersionLine() { return "transcarta " + std::string(Version()) + "\n"; }

std::string UsageLine(const std::string& program, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // A four-digit year gives 19 characters and the closing zero byte.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  return std::string(stamp) + " " + program + " <medeur.json> <template> [file]\n";
}

util::Result<ExtraValues> DecodeExtraData(const std::string& text) {
  util::Result<platform::Dyn> r = platform::DecodeJsonObject(text);
  // Returns a fresh empty map, so nothing decoded before the failure gets out.
  if (r.err) return {{}, r.err};
  return {std::move(r.value.MutableObject()), {}};
}

}  // namespace transcarta
