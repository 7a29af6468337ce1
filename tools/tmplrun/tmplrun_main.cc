// tmplrun TEMPLATE DATA.json: executes one template on one JSON value with the
// project's HTML template engine. Exit status 0 (success, output on stdout),
// 3 (parse error, nothing written), 4 (execution error, the output before it
// written), 2 (usage, unreadable file or invalid JSON). Errors go to stderr.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/tmplrun/driver.h"
#include "util/large_stack.h"

namespace {

bool ReadFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tmplrun TEMPLATE_FILE DATA_FILE\n";
    return htmltemplate::kDriverUsage;
  }
  std::string text, data;
  for (int i : {1, 2}) {
    if (!ReadFile(argv[i], i == 1 ? &text : &data)) {
      std::cerr << "open " << argv[i] << ": cannot read file\n";
      return htmltemplate::kDriverUsage;
    }
  }
  // Deep templates recurse: run on a large stack, as the program does.
  htmltemplate::DriverOutcome r;
  util::RunOnLargeStack([&] { r = htmltemplate::RunDriver(text, data); });
  std::fwrite(r.output.data(), 1, r.output.size(), stdout);
  std::fflush(stdout);
  if (!r.error.empty()) std::cerr << r.error << "\n";
  return r.status;
}
