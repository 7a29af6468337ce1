// The base protocol's framing: each message is a header block
// ("Content-Length: N", other headers ignored, each line ended by CR LF, the
// block by an empty line) followed by N bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace check::lsp {

// The largest body and header block accepted; larger frames are dropped.
inline constexpr std::size_t kMostBodyBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMostHeaderBytes = 8192;

// Cuts a byte stream into message bodies. Bytes are fed as they arrive in
// any pieces.
class FrameReader {
 public:
  enum class Status {
    kMessage,   // *body holds the next message's body
    kNeedMore,  // no complete message buffered
    kBadFrame,  // a header block without a usable Content-Length, or too
                // large: dropped, reading goes on after it
  };

  void Feed(std::string_view bytes) { buffer_.append(bytes.data(), bytes.size()); }
  Status Next(std::string* body);
  // Bytes fed but not yet handed out.
  std::size_t Buffered() const { return buffer_.size() - start_; }

 private:
  void Consume(std::size_t n);

  std::string buffer_;
  std::size_t start_ = 0;        // bytes of buffer_ already handed out
  std::size_t body_length_ = 0;  // of the message whose header was read
  bool in_body_ = false;
};

// Appends body framed with its Content-Length header.
void AppendFrame(std::string_view body, std::string* out);

}  // namespace check::lsp
