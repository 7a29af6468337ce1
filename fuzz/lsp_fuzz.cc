// Fuzzes the language server: the input is a sequence of pieces separated by
// NUL bytes, each framed with its Content-Length and fed as one message (a
// piece starting with \x01 is fed as it is, unframed), so that mutated JSON
// bodies stay messages while the framing is fuzzed too. Besides not
// crashing or hanging, everything the server sends must be framed JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check/lsp/framing.h"
#include "check/lsp/json_value.h"
#include "check/lsp/server.h"

namespace {

void CheckOutput(const std::string& out) {
  check::lsp::FrameReader r;
  r.Feed(out);
  std::string body;
  for (;;) {
    check::lsp::FrameReader::Status s = r.Next(&body);
    if (s == check::lsp::FrameReader::Status::kNeedMore) break;
    if (s != check::lsp::FrameReader::Status::kMessage) std::abort();
    auto [json, err] = check::lsp::ParseJson(body);
    if (err || !json.IsObject() || json["jsonrpc"].AsString() != "2.0") std::abort();
  }
  if (r.Buffered() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  check::lsp::Server server;
  while (!input.empty() && !server.Exited()) {
    std::size_t nul = input.find('\0');
    std::string_view piece = input.substr(0, nul);
    input.remove_prefix(nul == std::string_view::npos ? input.size() : nul + 1);
    std::string frame;
    if (!piece.empty() && piece[0] == '\x01') {
      frame = std::string(piece.substr(1));
    } else {
      check::lsp::AppendFrame(piece, &frame);
    }
    server.Receive(frame);
    CheckOutput(server.TakeOutput());
  }
  return 0;
}
