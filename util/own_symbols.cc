/*
 * On 64-bit Linux, turns code addresses into function names by mapping the running executable's
 * ELF file and searching its symbol tables. Each address first loses the program's load bias, then
 * is matched against function ranges, and the name comes from the string table linked to that
 * symbol table. Whatever cannot be read or matched leaves an empty name. Other platforms get only
 * empty names.
 */
#include "util/own_symbols.h"

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace util {

#if defined(__linux__) && defined(__LP64__)

namespace {

// The load address of the program itself (zero unless position independent).
int FirstObject(struct dl_phdr_info* info, size_t, void* data) {
  *static_cast<uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object is the program
}

template <typename T>
bool ReadAt(std::string_view file, uint64_t offset, T* out) {
  // Comparing the remainder avoids the overflow that offset + sizeof(T) could have. In a 100-byte
  // file, a 64-byte read passes at offset 36 and fails at 37.
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  // Copied rather than cast, as the offset need not be aligned for T.
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

// The running program's file mapped for reading; only the pages of the
// tables looked at are read in.
class OwnFile {
 public:
  OwnFile() {
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) bytes_ = std::string_view(static_cast<const char*>(p), static_cast<size_t>(st.st_size));
    }
    // The mapping outlives the descriptor.
    close(fd);
  }
  ~OwnFile() {
    if (!bytes_.empty()) munmap(const_cast<char*>(bytes_.data()), bytes_.size());
  }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// The name of the function symbol of table (its names in strings) that
// holds at, or "".
std::string FunctionAt(std::string_view file, const Elf64_Shdr& table, std::string_view strings, uint64_t at) {
  for (uint64_t n = 0; n < table.sh_size / sizeof(Elf64_Sym); ++n) {
    Elf64_Sym symbol;
    if (!ReadAt(file, table.sh_offset + n * sizeof(Elf64_Sym), &symbol)) return "";
    // The range is half open: a symbol at 0x1000 of size 0x20 holds 0x101f but not 0x1020. Testing
    // at < st_value first keeps the subtraction from wrapping.
    if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || at < symbol.st_value || at - symbol.st_value >= symbol.st_size) {
      continue;
    }
    if (symbol.st_name >= strings.size()) return "";
    const std::string_view name = strings.substr(symbol.st_name);
    return std::string(name.substr(0, name.find('\0')));
  }
  return "";
}

}  // namespace

std::vector<std::string> OwnFunctionsAt(std::span<void* const> addresses) {
  std::vector<std::string> names(addresses.size());
  const OwnFile own;
  const std::string_view file = own.bytes();
  Elf64_Ehdr header;
  if (!ReadAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
    return names;
  }
  // Symbol values are link-time addresses: with a bias of 0x5000, runtime address 0x6139 is looked
  // up as 0x1139.
  uintptr_t bias = 0;
  dl_iterate_phdr(FirstObject, &bias);
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr table;
    Elf64_Shdr strings;
    if (!ReadAt(file, header.e_shoff + uint64_t{i} * sizeof(Elf64_Shdr), &table)) break;
    // The offset check matters because substr throws when its start lies past the end; a length
    // that is too long is merely cut.
    if (table.sh_type != SHT_SYMTAB || table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= header.e_shnum ||
        !ReadAt(file, header.e_shoff + uint64_t{table.sh_link} * sizeof(Elf64_Shdr), &strings) ||
        strings.sh_offset > file.size()) {
      continue;
    }
    const std::string_view text = std::string_view(file).substr(strings.sh_offset, strings.sh_size);
    for (size_t k = 0; k < addresses.size(); ++k) {
      // The first table that names an address wins.
      if (names[k].empty()) names[k] = FunctionAt(file, table, text, reinterpret_cast<uintptr_t>(addresses[k]) - bias);
    }
  }
  return names;
}

#else

// Still one entry per address, so callers can index the result by address.
std::vector<std::string> OwnFunctionsAt(std::span<void* const> addresses) {
  return std::vector<std::string>(addresses.size());
}

#endif

}  // namespace util
