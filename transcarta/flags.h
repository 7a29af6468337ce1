// Command-line option parsing: options start with one or two hyphens, a
// text option takes its value after "=" or as the next argument, a boolean
// option alone means true and takes a value only after "=". "--" ends the options and is dropped; the first argument
// that is not an option (or a lone "-") ends them and is kept.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace transcarta {

class FlagSet {
 public:
  // How a call of Parse ended.
  enum class Outcome {
    kOk,         // all options read; Args() holds the positional arguments
    kHelp,       // -h or -help was given: the listing has been written
    kMalformed,  // a bad or undefined option: complaint and listing written
  };

  // program names the set in the listing's first line ("Usage of <program>:").
  explicit FlagSet(std::string program) : program_(std::move(program)) {}

  // Defines a boolean option stored in *target (which must outlive the set),
  // set to def now.
  void Bool(const std::string& name, bool* target, bool def, const std::string& help);
  // Defines a text option stored in *target, set to def now.
  void String(const std::string& name, std::string* target, const std::string& def, const std::string& help);

  // Sets the option name to value, written as after "=" on the command
  // line. False, with the complaint the command line would give in
  // *complaint, when there is no such option or the value does not fit it.
  bool Set(const std::string& name, const std::string& value, std::string* complaint);

  // Reads args (without the program's own name). Complaints and the listing
  // are appended to *diagnostics; nothing is written anywhere else.
  Outcome Parse(const std::vector<std::string>& args, std::string* diagnostics);

  // The arguments left after the options, in order.
  const std::vector<std::string>& Args() const { return args_; }

  // "Usage of <program>:" and one entry per option, sorted by name.
  std::string Usage() const;

 private:
  struct Flag {
    bool is_bool = false;
    bool* bool_target = nullptr;
    std::string* text_target = nullptr;
    std::string def;  // the default as text ("true", "false" or the text)
    std::string help;
  };
  // Parses one option at args[*i]; false when the options end (kOk) or on failure.
  bool ParseOne(const std::vector<std::string>& args, size_t* i, Outcome* outcome, std::string* diagnostics);
  Outcome Complain(const std::string& complaint, std::string* diagnostics) const;
  static std::string BadBoolean(const std::string& name, const std::string& value);

  std::string program_;
  std::map<std::string, Flag> flags_;  // sorted by name, as the listing wants
  std::vector<std::string> args_;
};

// Reads a boolean spelled 1 t T TRUE true True or 0 f F FALSE false False. False when text is none of them.
bool ParseBool(const std::string& text, bool* value);

}  // namespace transcarta
