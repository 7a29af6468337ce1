// The bytes of a file, for tests: the bundled descriptions, templates and
// records they read from the repository, and the pages they wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace util::testing {

// The whole file at path. A file that cannot be opened throws, so that the
// test fails with the path in its message instead of reading as empty.
inline std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace util::testing
