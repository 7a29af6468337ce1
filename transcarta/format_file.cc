#include "transcarta/format_file.h"

#include <unistd.h>

#include <cerrno>

#include "edi/byte_source.h"
#include "transcarta/format_source.h"
#include "transcarta/load_template.h"
#include "transcarta/os_file.h"

namespace transcarta {

namespace {

// A descriptor whose read failures name it: "read <name>: <reason>".
class NamedFdSource final : public edi::ByteSource {
 public:
  NamedFdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override {
    if (!err_.ok()) return {0, err_};
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      if (got > 0) return {static_cast<std::size_t>(got), util::Error()};
      if (got == 0) {
        err_ = util::ErrEOF;
      } else if (errno == EINTR) {
        continue;
      } else {
        err_ = OsError("read", name_, errno);
      }
      return {0, err_};
    }
  }

 private:
  int fd_;
  std::string name_;
  util::Error err_;
};

}  // namespace

util::Error FormatFile(util::Writer& bw, const std::string& fname, const std::string& template_path,
                       const parser::Segment& node, const ExtraValues& extra_data, const std::string& patient_name,
                       const Options& options) {
  Template tmpl;
  if (util::Error err = LoadTemplate(template_path, &tmpl)) return err;

  InputFile file;  // closes the input on every way out
  int fd = STDIN_FILENO;
  std::string name = "/dev/stdin";
  if (!fname.empty()) {
    if (util::Error err = file.Open(fname)) return err;
    fd = file.fd();
    name = fname;
  }
  NamedFdSource source(fd, name);

  return FormatSource(bw, source, tmpl, node, extra_data, patient_name, options);
}

}  // namespace transcarta
