#include "transcarta/load_template.h"

#include <unistd.h>

#include "transcarta/os_file.h"
#include "transcarta/page_writer.h"

namespace transcarta {

util::Error LoadTemplate(const std::string& path, Template* tmpl) {
  if (util::Error err = ReadFile(path, &tmpl->text)) {
    WriteAll(STDERR_FILENO, "No template found!\n", "/dev/stderr");
    return err;
  }
  return util::Error();
}

}  // namespace transcarta
