/*
 * Turns a client's byte stream into framed JSON-RPC answers. Receive cuts the bytes into message
 * bodies, Handle parses each, and Dispatch checks the envelope and passes it to Request or
 * Notification, whose handlers work on documents_. Edits only store text and set the dirty flag;
 * the analysis waits for Checked, called by Flush at the end of a batch or earlier by a hover or
 * completion. Answers gather in out_ through Send until TakeOutput hands them over. Serve drives
 * this loop over two descriptors.
 */
#include "check/lsp/server.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "check/lsp/edit_map.h"
#include "check/lsp/features.h"
#include "check/lsp/position.h"
#include "util/fd_io.h"

namespace check::lsp {
namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;

// TextDocumentSyncKind.Incremental.
constexpr int kSyncIncremental = 2;

// Null means absent or not a string, so callers can tell that from an empty string. The pointer
// refers into `j` and lives no longer than it.
const std::string* StringMember(const Json& j, std::string_view key) {
  const Json& v = j[key];
  return v.IsString() ? &v.AsString() : nullptr;
}

// A Position of the params; false when it is malformed.
bool ReadPosition(const Json& j, Position* p) {
  const Json& line = j["line"];
  const Json& character = j["character"];
  constexpr long long kMost = 1LL << 40;
  // The fallback -1 lies outside the accepted range 0 to 2^40, so a negative value below can only
  // mean a malformed member.
  long long l = line.AsInteger(0, kMost, -1), c = character.AsInteger(0, kMost, -1);
  if (l < 0 || c < 0) return false;
  p->line = static_cast<std::size_t>(l);
  p->character = static_cast<std::size_t>(c);
  return true;
}

}  // namespace

void Server::Receive(std::string_view bytes) {
  if (exited_) return;
  frames_.Feed(bytes);
  std::string body;
  for (;;) {
    FrameReader::Status s = frames_.Next(&body);
    if (s == FrameReader::Status::kNeedMore) break;
    if (s == FrameReader::Status::kBadFrame) {
      // The id is null because no message could be read to take one from; the loop then goes on
      // with the next frame.
      ReplyError(Json(), kParseError, "malformed message header");
      continue;
    }
    Handle(body);
    // Leaves without Flush: documents changed earlier in the same batch get no diagnostics once
    // exit is read.
    if (exited_) return;
  }
  Flush();
}

std::string Server::TakeOutput() {
  std::string out;
  out.swap(out_);
  return out;
}

void Server::Flush() {
  for (auto& [uri, d] : documents_) {
    // Both flags are needed. A hover in the same batch may already have checked the document,
    // which clears `dirty` but leaves its diagnostics unsent.
    if (!d.dirty && d.published) continue;
    Publish(uri, Checked(d));
    // Must follow Checked, which resets `published` whenever it analyzes anew.
    d.published = true;
  }
}

void Server::Handle(std::string_view body) {
  auto [message, err] = ParseJson(body);
  if (err) {
    ReplyError(Json(), kParseError, std::string(err.Text()));
    return;
  }
  Dispatch(message);
}

void Server::Dispatch(const Json& message) {
  if (!message.IsObject()) {
    ReplyError(Json(), kInvalidRequest, "a message must be an object");
    return;
  }
  const Json& id = message["id"];
  const Json& method = message["method"];
  // An explicit null id counts as none, so such a message is handled as a notification.
  bool has_id = !id.IsNull();
  if (!method.IsString()) {
    // A response to a request of ours (none are sent) is ignored.
    if (has_id && (message.Has("result") || message.Has("error"))) return;
    ReplyError(id.IsString() || id.IsNumber() ? id : Json(), kInvalidRequest, "no method");
    return;
  }
  const Json* jsonrpc = &message["jsonrpc"];
  if (!jsonrpc->IsString() || jsonrpc->AsString() != "2.0") {
    // Without an id the sender expects no answer, so the message is dropped silently. An id of a
    // wrong type is answered as null rather than echoed.
    if (has_id) ReplyError(id.IsString() || id.IsNumber() ? id : Json(), kInvalidRequest, "jsonrpc must be \"2.0\"");
    return;
  }
  if (has_id && !id.IsString() && !id.IsNumber()) {
    ReplyError(Json(), kInvalidRequest, "id must be a number or a string");
    return;
  }
  if (has_id) {
    Request(id, method.AsString(), message["params"]);
  } else {
    Notification(method.AsString(), message["params"]);
  }
}

// The order of the checks sets which error wins: after shutdown even initialize is refused as
// invalid, and before initialize an unknown method gets "initialize first", not "unknown method".
void Server::Request(const Json& id, std::string_view method, const Json& params) {
  if (shutdown_) {
    ReplyError(id, kInvalidRequest, "the server is shut down");
    return;
  }
  if (method == "initialize") {
    if (initialized_) {
      ReplyError(id, kInvalidRequest, "initialize was already sent");
      return;
    }
    initialized_ = true;
    Reply(id, Initialize());
    return;
  }
  if (!initialized_) {
    ReplyError(id, kServerNotInitialized, "initialize first");
    return;
  }
  if (method == "shutdown") {
    // Only sets the flag: reading goes on until exit, and ExitStatus later reports 0 because of
    // it.
    shutdown_ = true;
    Reply(id, Json());
    return;
  }
  Json result;
  bool ok;
  if (method == "textDocument/hover") {
    ok = Hover(params, &result);
  } else if (method == "textDocument/completion") {
    ok = Completion(params, &result);
  } else if (method == "textDocument/definition") {
    ok = Definition(params, &result);
  } else {
    ReplyError(id, kMethodNotFound, "unknown method " + std::string(method));
    return;
  }
  if (!ok) {
    ReplyError(id, kInvalidParams, "invalid params of " + std::string(method));
    return;
  }
  Reply(id, std::move(result));
}

void Server::Notification(std::string_view method, const Json& params) {
  // Tested before the state check below, so that exit works before initialize and after shutdown
  // as well.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown notifications are dropped; so are
  // the ones not served.
  if (!initialized_ || shutdown_) return;
  if (method == "textDocument/didOpen") {
    Open(params);
  } else if (method == "textDocument/didChange") {
    Change(params);
  } else if (method == "textDocument/didClose") {
    Close(params);
  }
}

// What is announced here must match the code: the methods Request and Notification dispatch, the
// UTF-16 counting of LineIndex, and the ranged edits that Change applies.
Json Server::Initialize() {
  Json sync = Json::Object().Set("openClose", Json::Bool(true)).Set("change", Json::Integer(kSyncIncremental));
  Json capabilities =
      Json::Object()
          .Set("positionEncoding", Json::String("utf-16"))
          .Set("textDocumentSync", std::move(sync))
          .Set("hoverProvider", Json::Bool(true))
          .Set("completionProvider", Json::Object().Set("triggerCharacters", Json::Array().Push(Json::String("."))))
          .Set("definitionProvider", Json::Bool(true));
  return Json::Object()
      .Set("capabilities", std::move(capabilities))
      .Set("serverInfo", Json::Object().Set("name", Json::String("transcarta-check")));
}

void Server::Open(const Json& params) {
  const Json& doc = params["textDocument"];
  const std::string* uri = StringMember(doc, "uri");
  const std::string* text = StringMember(doc, "text");
  if (uri == nullptr || text == nullptr) return;
  // Opening a URI that is already open reuses its entry: text and version are replaced, while the
  // last good text and analysis stay until a check replaces them.
  Document& d = documents_[*uri];
  d.text = *text;
  d.version = doc["version"].AsInteger(-(1LL << 53), 1LL << 53, 0);
  d.dirty = true;
}

void Server::Change(const Json& params) {
  const Json& doc = params["textDocument"];
  const std::string* uri = StringMember(doc, "uri");
  if (uri == nullptr) return;
  auto it = documents_.find(*uri);
  if (it == documents_.end()) return;
  Document& d = it->second;
  // Changes apply in order, each range read against the text the one before it left. With "Nmae"
  // at characters 18 to 22, replacing 18-22 by "Nxxe" and then 19-21 by "am" gives "Name".
  for (const Json& change : params["contentChanges"].Elements()) {
    const std::string* text = StringMember(change, "text");
    if (text == nullptr) continue;
    const Json& range = change["range"];
    // A change without a range carries the whole new text.
    if (range.IsNull()) {
      d.text = *text;
      continue;
    }
    Position start, end;
    if (!ReadPosition(range["start"], &start) || !ReadPosition(range["end"], &end)) continue;
    // Built anew for each change, since an edit moves the line starts and may reallocate the text
    // that the index views.
    LineIndex lines(d.text);
    std::size_t b = lines.OffsetOf(start), e = lines.OffsetOf(end);
    // A reversed range is put in order; otherwise `e - b` would wrap around to a huge unsigned
    // length.
    if (e < b) std::swap(b, e);
    d.text.replace(b, e - b, *text);
  }
  // A missing or unusable version keeps the current one.
  d.version = doc["version"].AsInteger(-(1LL << 53), 1LL << 53, d.version);
  d.dirty = true;
}

void Server::Close(const Json& params) {
  const std::string* uri = StringMember(params["textDocument"], "uri");
  if (uri == nullptr) return;
  auto it = documents_.find(*uri);
  if (it == documents_.end()) return;
  // `uri` points into the message, not into the erased entry, so it can still be used below.
  documents_.erase(it);
  // Its diagnostics go with it.
  Send(Json::Object()
           .Set("jsonrpc", Json::String("2.0"))
           .Set("method", Json::String("textDocument/publishDiagnostics"))
           .Set("params", Json::Object().Set("uri", Json::String(*uri)).Set("diagnostics", Json::Array())));
}

// Brings the analysis up to date with the text, doing the work only when the text changed.
// Afterwards `analysis` is set, which Publish, Hover and Completion rely on.
Server::Document& Server::Checked(Document& d) {
  if (d.dirty) {
    d.analysis = std::make_shared<const Analysis>(Analyze(d.text));
    // Nonempty `dots` is taken as the sign that the type check ran. Text and analysis are then
    // saved together, since offsets in the one only fit the other. Sharing the pointer lets `good
    // != analysis` tell later that the current text is not the good one.
    if (!d.analysis->dots.empty()) {
      d.good_text = d.text;
      d.good = d.analysis;
    }
    d.dirty = false;
    d.published = false;
  }
  return d;
}

void Server::Publish(const std::string& uri, const Document& d) {
  Json params = Json::Object()
                    .Set("uri", Json::String(uri))
                    .Set("version", Json::Integer(d.version))
                    .Set("diagnostics", Diagnostics(d.text, d.analysis->findings));
  Send(Json::Object()
           .Set("jsonrpc", Json::String("2.0"))
           .Set("method", Json::String("textDocument/publishDiagnostics"))
           .Set("params", std::move(params)));
}

// Null when the position is malformed or the document is not open; the outputs are written only on
// success. The pointer refers into documents_ and holds until that entry is erased.
Server::Document* Server::At(const Json& params, std::size_t* offset, std::string* uri) {
  const std::string* u = StringMember(params["textDocument"], "uri");
  Position p;
  if (u == nullptr || !ReadPosition(params["position"], &p)) return nullptr;
  auto it = documents_.find(*u);
  if (it == documents_.end()) return nullptr;
  *uri = *u;
  Document& d = it->second;
  *offset = LineIndex(d.text).OffsetOf(p);
  return &d;
}

bool Server::Hover(const Json& params, Json* result) {
  std::size_t offset = 0;
  std::string uri;
  Document* d = At(params, &offset, &uri);
  if (d == nullptr) return false;
  Document& c = Checked(*d);
  HoverText h = HoverAt(c.text, *c.analysis, offset);
  // The earlier analysis is asked only when the current one has nothing to show and is not itself
  // the good one.
  if (h.markdown.empty() && c.good != nullptr && c.good != c.analysis) {
    // Where the text has not changed since it last checked, the types then.
    EditMap map(c.good_text, c.text);
    std::size_t before = 0, begin = 0, last = 0;
    if (map.ToBefore(offset, &before)) {
      HoverText old = HoverAt(c.good_text, *c.good, before);
      // The old range must map forward as well. Its end is exclusive and may touch changed text,
      // so the last byte is mapped instead and one added: if [10, 14) moved by 3, byte 13 maps to
      // 16 and the end is 17. An empty range has no last byte and needs only its begin.
      if (!old.markdown.empty() && map.ToAfter(old.begin, &begin) &&
          (old.end == old.begin || map.ToAfter(old.end - 1, &last))) {
        h = std::move(old);
        // Set before `h.begin`, because the comparison needs both old values.
        h.end = h.end == h.begin ? begin : last + 1;
        h.begin = begin;
      }
    }
  }
  *result = HoverJson(LineIndex(c.text), h);
  return true;
}

bool Server::Completion(const Json& params, Json* result) {
  std::size_t offset = 0;
  std::string uri;
  Document* d = At(params, &offset, &uri);
  if (d == nullptr) return false;
  Document& c = Checked(*d);
  if (c.good != nullptr && c.good != c.analysis) {
    EditMap map(c.good_text, c.text);
    // Borrows the map and the good analysis, so it must not outlive this call.
    Earlier earlier{c.good_text, c.good.get(), &map};
    *result = CompletionAt(c.text, *c.analysis, offset, &earlier);
  } else {
    *result = CompletionAt(c.text, *c.analysis, offset, nullptr);
  }
  return true;
}

// Works from the text alone and skips Checked, so a changed document stays dirty until Flush.
bool Server::Definition(const Json& params, Json* result) {
  std::size_t offset = 0;
  std::string uri;
  Document* d = At(params, &offset, &uri);
  if (d == nullptr) return false;
  *result = DefinitionAt(uri, d->text, offset);
  return true;
}

void Server::Reply(const Json& id, Json result) {
  Send(Json::Object().Set("jsonrpc", Json::String("2.0")).Set("id", id).Set("result", std::move(result)));
}

void Server::ReplyError(const Json& id, int code, std::string message) {
  Json error = Json::Object().Set("code", Json::Integer(code)).Set("message", Json::String(std::move(message)));
  Send(Json::Object().Set("jsonrpc", Json::String("2.0")).Set("id", id).Set("error", std::move(error)));
}

void Server::Send(const Json& message) { AppendFrame(message.Text(), &out_); }

int Serve(int in_fd, int out_fd) {
  // A client gone away shows as a failed write, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  Server server;
  char buffer[65536];
  while (!server.Exited()) {
    ssize_t n = read(in_fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; below, 0 is the end of input and a negative value
    // a real failure, and both end the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    server.Receive(std::string_view(buffer, static_cast<std::size_t>(n)));
    // Written before the loop tests Exited again, so answers from the batch that held exit still
    // go out.
    std::string out = server.TakeOutput();
    if (!out.empty() && util::WriteAll(out_fd, out, "/dev/stdout")) break;
  }
  // The end of input without exit: as exit without shutdown, unless shut down.
  return server.ExitStatus();
}

}  // namespace check::lsp
