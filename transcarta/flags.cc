/*
 * Writes option values straight through pointers kept in a map keyed by option name. Bool and
 * String fill the map and store the defaults; Parse then calls ParseOne until it returns false,
 * with one index moving through the arguments, and keeps what is left. Set reaches the same
 * targets by name alone, and Usage lists the same map. Targets are written as each option is read,
 * so a parse that fails halfway leaves the earlier options applied.
 */
#include "transcarta/flags.h"

#include "platform/quote.h"

namespace transcarta {

// When text matches no spelling, *value is not touched, so a target keeps its previous value.
bool ParseBool(const std::string& text, bool* value) {
  static const char* const kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static const char* const kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (const char* t : kTrue) {
    if (text == t) {
      *value = true;
      return true;
    }
  }
  for (const char* f : kFalse) {
    if (text == f) {
      *value = false;
      return true;
    }
  }
  return false;
}

void FlagSet::Bool(const std::string& name, bool* target, bool def, const std::string& help) {
  *target = def;
  Flag f;
  f.is_bool = true;
  f.bool_target = target;
  f.def = def ? "true" : "false";
  f.help = help;
  // A second definition under the same name replaces the first.
  flags_[name] = std::move(f);
}

void FlagSet::String(const std::string& name, std::string* target, const std::string& def, const std::string& help) {
  *target = def;
  Flag f;
  f.text_target = target;
  f.def = def;
  f.help = help;
  flags_[name] = std::move(f);
}

std::string FlagSet::Usage() const {
  std::string out = "Usage of " + program_ + ":\n";
  for (const auto& [name, f] : flags_) {
    std::string line = "  -" + name;
    // Added before the length test below, so even "  -n string" is past four bytes and its help
    // goes on a line of its own.
    if (!f.is_bool) line += " string";
    // A one-letter boolean keeps its help on the same line.
    line += line.size() <= 4 ? "\t" : "\n    \t";
    for (char c : f.help) line += c == '\n' ? std::string("\n    \t") : std::string(1, c);
    // A default of false or an empty text is not shown.
    if (f.is_bool ? f.def != "false" : !f.def.empty()) {
      line += " (default " + (f.is_bool ? f.def : platform::Quote(f.def)) + ")";
    }
    out += line + "\n";
  }
  return out;
}

std::string FlagSet::BadBoolean(const std::string& name, const std::string& value) {
  return "invalid boolean value " + platform::Quote(value) + " for -" + name + ": parse error";
}

// Unlike ParseOne, this adds no listing to the complaint and gives "h" and "help" no special
// meaning.
bool FlagSet::Set(const std::string& name, const std::string& value, std::string* complaint) {
  auto it = flags_.find(name);
  if (it == flags_.end()) {
    *complaint = "flag provided but not defined: -" + name;
    return false;
  }
  Flag& f = it->second;
  if (!f.is_bool) {
    *f.text_target = value;
  } else if (!ParseBool(value, f.bool_target)) {
    *complaint = BadBoolean(name, value);
    return false;
  }
  return true;
}

FlagSet::Outcome FlagSet::Complain(const std::string& complaint, std::string* diagnostics) const {
  *diagnostics += complaint + "\n" + Usage();
  return Outcome::kMalformed;
}

bool FlagSet::ParseOne(const std::vector<std::string>& args, size_t* i, Outcome* outcome, std::string* diagnostics) {
  *outcome = Outcome::kOk;
  if (*i >= args.size()) return false;
  const std::string& s = args[*i];
  // An empty argument or a lone "-" is not consumed, so it becomes the first positional argument.
  if (s.size() < 2 || s[0] != '-') return false;
  size_t minuses = 1;
  if (s[1] == '-') {
    minuses = 2;
    if (s.size() == 2) {  // "--" ends the options and is dropped
      ++*i;
      return false;
    }
  }
  std::string name = s.substr(minuses);
  // "---x" leaves "-x" here and "-=x" leaves "=x"; both are refused.
  if (name.empty() || name[0] == '-' || name[0] == '=') {
    *outcome = Complain("bad flag syntax: " + s, diagnostics);
    return false;
  }
  // From here *i points at the argument a text option may take as its value.
  ++*i;
  bool has_value = false;
  std::string value;
  // Only the first "=" splits: "csrf-token=a=b" gives the value "a=b".
  if (size_t eq = name.find('=', 1); eq != std::string::npos) {
    value = name.substr(eq + 1);
    has_value = true;
    name.resize(eq);
  }
  auto it = flags_.find(name);
  if (it == flags_.end()) {
    // Tested only after the lookup, so a set may define its own "h" or "help".
    if (name == "help" || name == "h") {
      *diagnostics += Usage();
      *outcome = Outcome::kHelp;
      return false;
    }
    *outcome = Complain("flag provided but not defined: -" + name, diagnostics);
    return false;
  }
  Flag& f = it->second;
  if (f.is_bool) {
    if (!has_value) {
      *f.bool_target = true;
    } else if (!ParseBool(value, f.bool_target)) {
      *outcome = Complain(BadBoolean(name, value), diagnostics);
      return false;
    }
    return true;
  }
  // The next argument is taken whatever it holds, even "--". An empty value after "=" counts as
  // given and takes nothing.
  if (!has_value && *i < args.size()) {
    value = args[(*i)++];
    has_value = true;
  }
  if (!has_value) {
    *outcome = Complain("flag needs an argument: -" + name, diagnostics);
    return false;
  }
  *f.text_target = value;
  return true;
}

FlagSet::Outcome FlagSet::Parse(const std::vector<std::string>& args, std::string* diagnostics) {
  size_t i = 0;
  Outcome outcome = Outcome::kOk;
  while (ParseOne(args, &i, &outcome, diagnostics)) {
  }
  // After help or a fault, args_ keeps its earlier contents.
  if (outcome == Outcome::kOk) args_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return outcome;
}

}  // namespace transcarta
