// template-reference: writes the template reference (docs/templates.md)
// from the record descriptions, the documentation tables and the page's
// prose, or checks that the file is current.
//
//   template-reference --program BUILD/transcarta/transcarta --source DIR
//                      (--out FILE | --check FILE)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/value.h"
#include "tools/reference/record_catalogue.h"
#include "tools/reference/reference_page.h"
#include "tools/reference/sample_runs.h"

namespace {

constexpr const char* kUsage =
    "usage: template-reference --program TRANSCARTA --source DIR (--out FILE | --check FILE)\n";

// How to bring docs/templates.md up to date, for the check's message.
constexpr const char* kRegenerate = "cmake --build <build dir> --target templates_md";

}  // namespace

// Exit status 2 means a wrong command line. Status 1 means a failure along the way or, with
// --check, a page that is out of date. Status 0 means the page was written or found current.
int main(int argc, char** argv) {
  reference::PageSources sources;
  std::string out, check;
  // Arguments are taken in pairs of flag and value. A last flag without its value is not visited
  // here; the parity test after the loop rejects it.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--program") {
      sources.program = argv[i + 1];
    } else if (flag == "--source") {
      sources.source_dir = argv[i + 1];
    } else if (flag == "--out") {
      out = argv[i + 1];
    } else if (flag == "--check") {
      check = argv[i + 1];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // argv[0] plus whole pairs makes argc odd: three flags with values give 7, and a stray eighth
  // argument makes it even. The last comparison holds when both or neither of --out and --check
  // are given, so exactly one must be.
  if (argc % 2 == 0 || sources.program.empty() || sources.source_dir.empty() || out.empty() == check.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  auto sample = reference::SampleDocument::Load(sources.source_dir);
  if (sample.err) {
    std::cerr << "template-reference: " << sample.err.Text() << "\n";
    return 1;
  }
  reference::Catalogue catalogue = reference::CatalogueOf(platform::ValueOf(sample.value->doc()));
  for (const std::string& name : catalogue.untyped) {
    std::cerr << "template-reference: the sample has no " << name
              << " (only empty lists of it): its fields cannot be typed\n";
    return 1;
  }
  auto page_in = reference::ReadWholeFile(sources.source_dir + "/tools/reference/templates.md.in");
  if (page_in.err) {
    std::cerr << "template-reference: " << page_in.err.Text() << "\n";
    return 1;
  }
  auto page = reference::WriteReferencePage(page_in.value, catalogue, sources);
  if (page.err) {
    std::cerr << "template-reference: " << page.err.Text() << "\n";
    return 1;
  }

  // With --check no file is written. A file that cannot be read counts as out of date, so a page
  // not generated yet gets the same advice.
  if (!check.empty()) {
    auto current = reference::ReadWholeFile(check);
    if (current.err || current.value != page.value) {
      std::cerr << check << " is out of date: the record descriptions, reference/*_entries.cc, "
                << "tools/reference/templates.md.in or the program's output changed.\n"
                << "Regenerate it with: " << kRegenerate << "\n";
      return 1;
    }
    return 0;
  }
  std::ofstream file(out, std::ios::binary);
  file << page.value;
  // Closing flushes the buffer, so the test below catches a late write error, such as a full disk,
  // as well as a file that could not be opened.
  file.close();
  if (!file) {
    std::cerr << "template-reference: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
