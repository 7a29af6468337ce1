/*
 * Drives a Server through its public calls with framed messages and compares the JSON it sends
 * back. Exchange frames the bodies, feeds them in one Receive and parses the output, so each call
 * acts as one burst from a client. The tests cover error answers, diagnostics with incremental
 * edits, and the exit status. Servers keep their state between exchanges, so the order of calls
 * within a test matters.
 */
#include "check/lsp/server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace check::lsp {
namespace {

// The messages the server sends in answer to `bodies`, each framed.
std::vector<Json> Exchange(Server& s, const std::vector<std::string>& bodies) {
  // All bodies go into a single Receive, so documents they change are checked and published once,
  // after the last body.
  std::string in;
  for (const std::string& b : bodies) AppendFrame(b, &in);
  s.Receive(in);
  FrameReader r;
  r.Feed(s.TakeOutput());
  std::vector<Json> out;
  std::string body;
  while (r.Next(&body) == FrameReader::Status::kMessage) out.push_back(ParseJson(body).value);
  return out;
}

const std::string kInitialize = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})";

// A didOpen notification that uses the same URI and version 1 at each call. Json::String escapes
// the text, so quotes and line breaks in a template keep the message valid.
std::string Open(std::string_view text) {
  std::string t;
  t += R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///t.html",)";
  t += R"("languageId":"html","version":1,"text":)" + Json::String(std::string(text)).Text() + "}}}";
  return t;
}

TEST(ServerTest, AnswersEachBadMessageWithItsError) {
  Server s;
  // Before initialize a request is refused and a notification dropped.
  std::vector<Json> out = Exchange(s, {R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})",
                                       R"({"jsonrpc":"2.0","method":"initialized","params":{}})"});
  // Two messages but one answer: the request gets the error, the notification gets none.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["error"]["code"].AsNumber(), -32002);
  ASSERT_EQ(Exchange(s, {kInitialize}).size(), 1u);
  // The rows share one initialized server, so none may change its state. The shutdown rows are
  // each refused before they take effect, by a wrong version, a bad id or an array around the
  // message; one that succeeded would turn the later codes into -32600.
  const struct {
    std::string body;
    int code;  // 0: no answer
    std::string id;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":"a","method":"workspace/symbol","params":{}})", -32601, R"("a")"},
      {R"({"jsonrpc":"2.0","id":7,"method":"$/unknown"})", -32601, "7"},
      {R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})", 0, ""},
      {R"({"jsonrpc":"2.0","method":"made/up"})", 0, ""},
      {R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"position":3}})", -32602, "2"},
      {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///none"},)"
       R"("position":{"line":0,"character":0}}})",
       -32602, "3"},
      {R"({"jsonrpc":"2.0","id":4,"method":"initialize","params":{}})", -32600, "4"},
      {R"({"jsonrpc":"1.0","id":5,"method":"shutdown"})", -32600, "5"},
      {R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600, "null"},
      {R"({"jsonrpc":"2.0","id":6})", -32600, "6"},
      {R"({"jsonrpc":"2.0","id":6,"result":null})", 0, ""},  // a response: not answered
      {R"({"jsonrpc":"2.0","id":6,"error":{"code":1}})", 0, ""},
      {R"([{"jsonrpc":"2.0","id":8,"method":"shutdown"}])", -32600, "null"},
      {R"({"jsonrpc":"2.0","id":9,"method":)", -32700, "null"},
      {"\xff", -32700, "null"},
      {std::string(100, '[') + std::string(100, ']'), -32700, "null"},
  };
  for (const auto& c : cases) {
    out = Exchange(s, {c.body});
    if (c.code == 0) {
      EXPECT_TRUE(out.empty()) << c.body;
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << c.body;
    EXPECT_EQ(out[0]["error"]["code"].AsNumber(), c.code) << c.body;
    // Compares the id as JSON text, which keeps the string "a" apart from a number and lets null
    // stand for an id that could not be used.
    EXPECT_EQ(out[0]["id"].Text(), c.id) << c.body;
  }
  // A header without a length.
  s.Receive("Content-Type: x\r\n\r\n");
  // The bad header is answered although no body was ever read, and the server keeps running.
  EXPECT_NE(s.TakeOutput().find("-32700"), std::string::npos);
  EXPECT_FALSE(s.Exited());
}

TEST(ServerTest, PublishesDiagnosticsInUtf16AndAppliesIncrementalEdits) {
  Server s;
  Exchange(s, {kInitialize});
  // "é" and "😀" are 2 and 4 bytes but 1 and 2 UTF-16 units.
  std::vector<Json> out = Exchange(s, {Open("<p>é😀 {{.Patient.Nmae}}</p>\n")});
  ASSERT_EQ(out.size(), 1u);
  const Json& params = out[0]["params"];
  EXPECT_EQ(out[0]["method"].AsString(), "textDocument/publishDiagnostics");
  EXPECT_EQ(params["version"].AsNumber(), 1);
  ASSERT_EQ(params["diagnostics"].Elements().size(), 1u);
  const Json& d = params["diagnostics"].Elements()[0];
  // In UTF-16 units "<p>" takes 0 to 2, "é" 3, "😀" 4 and 5, the space 6, "{{" 7 and 8, and
  // ".Patient" 9 to 16, so ".Nmae" runs from 17 to 22. Byte columns would give 20 to 25, since "é"
  // adds one byte and "😀" two.
  EXPECT_EQ(d["range"].Text(), R"({"start":{"line":0,"character":17},"end":{"line":0,"character":22}})");
  EXPECT_EQ(d["severity"].AsNumber(), 1);
  EXPECT_EQ(d["message"].AsString(), "can't evaluate field Nmae in type deconstruct.Patient; did you mean Name?");
  // Replace "Nmae" with "Name"; two changes in one notification apply in order.
  out =
      Exchange(s, {R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":)"
                   R"({"uri":"file:///t.html","version":2},"contentChanges":[)"
                   R"({"range":{"start":{"line":0,"character":18},"end":{"line":0,"character":22}},"text":"Nxxe"},)"
                   R"({"range":{"start":{"line":0,"character":19},"end":{"line":0,"character":21}},"text":"am"}]}})"});
  // One publication for both changes, carrying the new version. The empty list shows that the
  // second edit was placed in the text the first one left.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["params"]["version"].AsNumber(), 2);
  EXPECT_TRUE(out[0]["params"]["diagnostics"].Elements().empty()) << out[0].Text();
}

TEST(ServerTest, ExitStatusTellsWhetherShutdownCameFirst) {
  // Both runs differ only in the shutdown request before the hover.
  for (bool shut : {false, true}) {
    Server s;
    std::vector<std::string> bodies = {kInitialize};
    if (shut) bodies.push_back(R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})");
    bodies.push_back(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{}})");
    bodies.push_back(R"({"jsonrpc":"2.0","method":"exit"})");
    bodies.push_back(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})");  // after exit: not read
    std::vector<Json> out = Exchange(s, bodies);
    EXPECT_TRUE(s.Exited());
    // Had the shutdown after exit been read, the first run would report 0 too.
    EXPECT_EQ(s.ExitStatus(), shut ? 0 : 1);
    // Initialize and hover are answered in both runs, and shutdown adds a third answer; the
    // request after exit adds none.
    ASSERT_EQ(out.size(), shut ? 3u : 2u);
    if (shut) {
      EXPECT_EQ(out[1].Text(), R"({"jsonrpc":"2.0","id":1,"result":null})");
    }
    // A request after shutdown is invalid; before it, the params are.
    EXPECT_EQ(out.back()["error"]["code"].AsNumber(), shut ? -32600 : -32602);
  }
}

}  // namespace
}  // namespace check::lsp
