// edigen: writes a synthetic MEDEUR interchange to standard output or a file.
//
//   edigen [--seed N] [--size 10M | --contacts N] [--una] [--no-newlines]
//          [--crlf] [--syntax UNOC] [--his SYSTEM] [--out FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/gen/medeur_generator.h"

namespace {

// The return value is the exit status for a bad command line, so main can return the call
// directly; --help drops it and exits with 0. A null complaint prints the usage text alone.
int Usage(const char* complaint) {
  if (complaint) std::fprintf(stderr, "edigen: %s\n", complaint);
  std::fprintf(stderr,
               "usage: edigen [--seed N] [--size N[K|M|G] | --contacts N] [--una] [--no-newlines] [--crlf]\n"
               "              [--syntax ID] [--his SYSTEM] [--out FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  edigen::GeneratorOptions o;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument by advancing i, so the loop does not read it again as an option.
    // With "--out --una" the output file is named --una.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--seed" || a == "--size" || a == "--contacts" || a == "--syntax" || a == "--his" || a == "--out") {
      const char* v = value();
      if (!v) return Usage(("missing value for " + a).c_str());
      uint64_t n = 0;
      // Text values are matched before ParseSize runs, so only seed, size and contacts are parsed
      // as numbers.
      if (a == "--syntax") {
        o.syntax = v;
      } else if (a == "--his") {
        o.his = v;
      } else if (a == "--out") {
        out = v;
      } else if (!edigen::ParseSize(v, &n)) {
        return Usage(("bad number for " + a + ": " + v).c_str());
      } else if (a == "--seed") {
        o.seed = n;
      } else if (a == "--size") {
        o.size = n;
      } else {
        o.contacts = n;
        // A nonzero size overrules contacts in the generator, so it is cleared here: "--size 10M
        // --contacts 5" writes five contacts.
        o.size = 0;
      }
    } else if (a == "--una") {
      o.una = true;
    } else if (a == "--no-newlines") {
      o.newlines = false;
    } else if (a == "--crlf") {
      o.crlf = true;
    } else if (a == "-h" || a == "--help") {
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  std::FILE* f = out ? std::fopen(out, "wb") : stdout;
  if (!f) {
    std::fprintf(stderr, "edigen: %s: %s\n", out, std::strerror(errno));
    return 1;
  }
  bool ok = true;
  edigen::Generate(o, [&](std::string_view chunk) {
    // After the first failed write later chunks are dropped. Generate still runs to its end,
    // because the sink returns nothing that could stop it.
    if (ok && std::fwrite(chunk.data(), 1, chunk.size(), f) != chunk.size()) ok = false;
  });
  // Buffered bytes may fail to reach the file only now. Standard output is not closed below, so
  // this is its last check.
  if (std::fflush(f) != 0) ok = false;
  if (out && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "edigen: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
