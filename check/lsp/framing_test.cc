#include "check/lsp/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace check::lsp {
namespace {

using Status = FrameReader::Status;

// Every body and bad frame of a stream fed in pieces of `piece` bytes.
std::vector<std::string> Read(std::string_view stream, std::size_t piece) {
  FrameReader r;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < stream.size(); i += piece) {
    r.Feed(stream.substr(i, piece));
    std::string body;
    for (Status s; (s = r.Next(&body)) != Status::kNeedMore;) out.push_back(s == Status::kMessage ? body : "<bad>");
  }
  return out;
}

TEST(FrameReaderTest, CutsMessagesFedInAnyPieces) {
  std::string stream;
  AppendFrame("{\"a\":1}", &stream);
  AppendFrame("", &stream);
  stream += "content-length:  3 \r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[1]";
  stream += "\r\nContent-Length: 2\n\n{}";  // a stray line end; bare LFs
  for (std::size_t piece : {1, 2, 7, 1000}) {
    EXPECT_EQ(Read(stream, piece), (std::vector<std::string>{"{\"a\":1}", "", "[1]", "{}"})) << piece;
  }
}

TEST(FrameReaderTest, DropsBadHeadersAndReadsOn) {
  const struct {
    std::string stream;
    std::vector<std::string> want;
  } cases[] = {
      {"Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n1", {"<bad>", "1"}},     // no length
      {"Content-Length: -1\r\n\r\nContent-Length: 1\r\n\r\n2", {"<bad>", "2"}},  // not a number
      {"Content-Length: 99999999999999\r\n\r\n", {"<bad>"}},                     // too large
      {"garbage\r\n\r\nContent-Length: 1\r\n\r\n3", {"<bad>", "3"}},             // not a header
      {std::string(kMostHeaderBytes + 10, 'x'), {"<bad>"}},                      // a header that never ends
      {"Content-Length: 10\r\n\r\nshort", {}},                                   // waits for the rest
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.stream, 3), c.want) << c.stream.substr(0, 40);
}

}  // namespace
}  // namespace check::lsp
