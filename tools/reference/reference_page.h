// The template reference (docs/templates.md): the hand-written page
// (templates.md.in) with its generated parts filled in.
//
// Lines of the page that are exactly one of these markers are replaced:
//   @@records@@       a section per record: fields, types, JSON keys,
//                     meanings, examples
//   @@methods@@       the methods of the records and the sorted lists
//   @@time-methods@@  the methods of a point in time
//   @@functions@@     the nine functions
// and a fenced block opened by ```render (optionally followed by options
// of the program) is replaced by the template it holds and what the built
// program prints for it on the bundled sample. The examples of the methods
// and functions must not fail; a render block may.
#pragma once

#include <string>

#include "tools/reference/record_catalogue.h"
#include "util/result.h"

namespace reference {

struct PageSources {
  std::string program;     // the built transcarta
  std::string source_dir;  // the project's sources (examples/)
};

util::Result<std::string> WriteReferencePage(const std::string& page_in, const Catalogue& catalogue,
                                             const PageSources& sources);

}  // namespace reference
