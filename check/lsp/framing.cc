#include "check/lsp/framing.h"

#include <algorithm>

namespace check::lsp {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The Content-Length of a header block (its lines without the empty one),
// or false when it has none, a malformed one, or one over the limit.
bool ContentLength(std::string_view block, std::size_t* length) {
  bool found = false;
  while (!block.empty()) {
    std::size_t nl = block.find('\n');
    std::string_view line = block.substr(0, nl);
    block.remove_prefix(nl == std::string_view::npos ? block.size() : nl + 1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (Trim(line).empty()) continue;
      return false;
    }
    if (!EqualFold(Trim(line.substr(0, colon)), "content-length")) continue;
    std::string_view v = Trim(line.substr(colon + 1));
    if (v.empty() || v.size() > 12) return false;
    std::size_t n = 0;
    for (char c : v) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (n > kMostBodyBytes) return false;
    *length = n;
    found = true;
  }
  return found;
}

}  // namespace

void FrameReader::Consume(std::size_t n) {
  start_ += n;
  // Keep the buffer from growing with what was handed out.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536 && start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

FrameReader::Status FrameReader::Next(std::string* body) {
  for (;;) {
    std::string_view rest(buffer_.data() + start_, buffer_.size() - start_);
    if (in_body_) {
      if (rest.size() < body_length_) return Status::kNeedMore;
      body->assign(rest.data(), body_length_);
      Consume(body_length_);
      in_body_ = false;
      return Status::kMessage;
    }
    // Leading line ends between messages are tolerated.
    std::size_t skip = 0;
    while (skip < rest.size() && (rest[skip] == '\r' || rest[skip] == '\n')) ++skip;
    if (skip > 0) {
      Consume(skip);
      continue;
    }
    // The header block ends at an empty line (CR LF CR LF, or bare LFs).
    std::size_t end = std::string_view::npos, after = 0;
    for (std::size_t i = 0; i < rest.size() && i < kMostHeaderBytes; ++i) {
      if (rest[i] != '\n') continue;
      std::size_t j = i + 1;
      if (j < rest.size() && rest[j] == '\r') ++j;
      if (j < rest.size() && rest[j] == '\n') {
        end = i;
        after = j + 1;
        break;
      }
    }
    if (end == std::string_view::npos) {
      if (rest.size() < kMostHeaderBytes) return Status::kNeedMore;
      // No header ends here: drop what was fed so far.
      Consume(rest.size());
      return Status::kBadFrame;
    }
    std::size_t length = 0;
    bool ok = ContentLength(rest.substr(0, end), &length);
    Consume(after);
    if (!ok) return Status::kBadFrame;
    body_length_ = length;
    in_body_ = true;
  }
}

void AppendFrame(std::string_view body, std::string* out) {
  *out += "Content-Length: ";
  *out += std::to_string(body.size());
  *out += "\r\n\r\n";
  out->append(body.data(), body.size());
}

}  // namespace check::lsp
