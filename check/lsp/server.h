// The language server of page templates: JSON-RPC 2.0 over the base
// protocol's framing, with diagnostics from the checker, hover, completion
// and go-to-definition. Bytes go in as the client sends them; the framed
// answers and notifications come out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "check/lsp/analysis.h"
#include "check/lsp/framing.h"
#include "check/lsp/json_value.h"

namespace check::lsp {

class Server {
 public:
  // Takes bytes from the client; answers are added to the output. Nothing is
  // read after the exit notification.
  void Receive(std::string_view bytes);
  // The output so far, emptied.
  std::string TakeOutput();
  // The documents changed since they were last checked are checked and
  // their diagnostics published. Receive defers this while messages are
  // buffered so that a burst of changes is checked once.
  void Flush();

  bool Exited() const { return exited_; }
  // The process's exit status once exited: 0 after a shutdown request, else 1.
  int ExitStatus() const { return shutdown_ ? 0 : 1; }

 private:
  struct Document {
    std::string text;
    long long version = 0;
    bool dirty = true;       // changed since last checked
    bool published = false;  // its diagnostics sent since last checked
    std::shared_ptr<const Analysis> analysis;
    // The last text whose type check ran (it parsed), for hover and
    // completion while the current one does not parse.
    std::string good_text;
    std::shared_ptr<const Analysis> good;
  };

  void Handle(std::string_view body);
  void Dispatch(const Json& message);
  void Request(const Json& id, std::string_view method, const Json& params);
  void Notification(std::string_view method, const Json& params);

  void Reply(const Json& id, Json result);
  void ReplyError(const Json& id, int code, std::string message);
  void Send(const Json& message);

  Json Initialize();
  void Open(const Json& params);
  void Change(const Json& params);
  void Close(const Json& params);
  // Request handlers: false when the params are not usable.
  bool Hover(const Json& params, Json* result);
  bool Completion(const Json& params, Json* result);
  bool Definition(const Json& params, Json* result);

  // The document and byte offset a TextDocumentPositionParams names.
  Document* At(const Json& params, std::size_t* offset, std::string* uri);
  Document& Checked(Document& d);
  void Publish(const std::string& uri, const Document& d);

  FrameReader frames_;
  std::string out_;
  std::map<std::string, Document> documents_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
};

// Serves on the descriptors until the exit notification or the end of input;
// returns the exit status.
int Serve(int in_fd, int out_fd);

}  // namespace check::lsp
