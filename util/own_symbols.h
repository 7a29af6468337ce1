// Names of the program's own functions read from its symbol table, for stack
// traces of a program that has no dynamic symbols to ask (a fully static
// build). Read only when a trace is taken.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace util {

// For each address, the mangled name of the function of the running program
// that holds it, or "" when that cannot be told (not an ELF program, no
// symbol table, or an address outside the program's functions).
std::vector<std::string> OwnFunctionsAt(std::span<void* const> addresses);

}  // namespace util
