#include "transcarta/format_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "edi/byte_source.h"
#include "transcarta/format_source.h"
#include "transcarta/load_template.h"
#include "transcarta/os_file.h"

namespace transcarta {

namespace {

// A descriptor whose read failures name it: "read <name>: <reason>". It reads
// ahead in large pieces and hands them out as asked, so that a large
// interchange costs few system calls however small the reader's requests
// are; the bytes and the failure that ends them come in the same order.
class NamedFdSource final : public edi::ByteSource {
 public:
  static constexpr std::size_t kReadAhead = 64 * 1024;

  NamedFdSource(int fd, std::string name) : fd_(fd), name_(std::move(name)), ahead_(new char[kReadAhead]) {}

  std::pair<std::size_t, util::Error> Read(char* buf, std::size_t n) override {
    if (pos_ == end_) {
      if (!err_.ok()) return {0, err_};
      pos_ = end_ = 0;
      if (!Fill()) return {0, err_};
    }
    const std::size_t k = std::min(n, end_ - pos_);
    std::memcpy(buf, ahead_.get() + pos_, k);
    pos_ += k;
    return {k, util::Error()};
  }

 private:
  // Reads the next piece into ahead_; false, with err_ set, when nothing came.
  bool Fill() {
    for (;;) {
      ssize_t got = ::read(fd_, ahead_.get(), kReadAhead);
      if (got > 0) {
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got == 0) {
        err_ = util::ErrEOF;
      } else if (errno == EINTR) {
        continue;
      } else {
        err_ = OsError("read", name_, errno);
      }
      return false;
    }
  }

  int fd_;
  std::string name_;
  std::unique_ptr<char[]> ahead_;
  std::size_t pos_ = 0;  // next byte of ahead_ to hand out
  std::size_t end_ = 0;  // end of the bytes read ahead
  util::Error err_;
};

}  // namespace

util::Error FormatFile(util::Writer& bw, const std::string& fname, const std::string& template_path,
                       const structure::Node& node, const ExtraValues& extra_data, const std::string& patient_name,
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
