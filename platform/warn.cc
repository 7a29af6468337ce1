#include "platform/warn.h"

#include <unistd.h>

#include <string>

#include "platform/fmt.h"
#include "util/fd_io.h"

namespace platform {

void Warn(std::string_view format, std::initializer_list<Value> args) {
  std::string line = Sprintf(format, args);
  line += '\n';
  util::WriteFd(STDERR_FILENO, line);
}

}  // namespace platform
