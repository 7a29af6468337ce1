// The language server's answer to an edit of the example page: one
// didChange notification (a character typed, or taken away again) read,
// the page checked again and its diagnostics published. Also hover and
// completion after a '.' on the page. Run from the repository root (reads
// examples/template.html).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "check/lsp/framing.h"
#include "check/lsp/json_value.h"
#include "check/lsp/server.h"

namespace {

using check::lsp::Json;

const std::string& Page() {
  static const std::string text = [] {
    std::ifstream in("examples/template.html", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "lsp_bench: run from the repository root (examples/template.html)\n");
      std::exit(2);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

std::string Framed(const std::string& body) {
  std::string out;
  check::lsp::AppendFrame(body, &out);
  return out;
}

Json Position(long long line, long long character) {
  return Json::Object().Set("line", Json::Integer(line)).Set("character", Json::Integer(character));
}

// A server with `text` open (the example page unless given).
void Open(check::lsp::Server& s, const std::string& text = Page()) {
  s.Receive(Framed(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})"));
  Json doc = Json::Object()
                 .Set("uri", Json::String("file:///template.html"))
                 .Set("languageId", Json::String("html"))
                 .Set("version", Json::Integer(1))
                 .Set("text", Json::String(text));
  Json open = Json::Object()
                  .Set("jsonrpc", Json::String("2.0"))
                  .Set("method", Json::String("textDocument/didOpen"))
                  .Set("params", Json::Object().Set("textDocument", std::move(doc)));
  s.Receive(Framed(open.Text()));
  s.TakeOutput();
}

// A didChange inserting `text` at line 0, character 0, or deleting the
// character there.
std::string Change(long long version, bool insert) {
  Json range = Json::Object().Set("start", Position(0, 0)).Set("end", Position(0, insert ? 0 : 1));
  Json change = Json::Object().Set("range", std::move(range)).Set("text", Json::String(insert ? "x" : ""));
  Json params =
      Json::Object()
          .Set("textDocument",
               Json::Object().Set("uri", Json::String("file:///template.html")).Set("version", Json::Integer(version)))
          .Set("contentChanges", Json::Array().Push(std::move(change)));
  return Framed(Json::Object()
                    .Set("jsonrpc", Json::String("2.0"))
                    .Set("method", Json::String("textDocument/didChange"))
                    .Set("params", std::move(params))
                    .Text());
}

void BM_ChangeOfExamplePage(benchmark::State& state) {
  check::lsp::Server s;
  Open(s);
  const std::string changes[] = {Change(2, true), Change(3, false)};
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    s.Receive(changes[i++ & 1]);
    bytes += s.TakeOutput().size();
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ChangeOfExamplePage)->Unit(benchmark::kMillisecond);

// A request at a place of the page: the line and character of the first
// occurrence of `marker`, plus `shift` characters.
std::string At(const char* method, const std::string& marker, long long shift) {
  const std::string& page = Page();
  std::size_t at = page.find(marker);
  long long line = 0, col = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (page[i] == '\n') {
      ++line;
      col = 0;
    } else if ((static_cast<unsigned char>(page[i]) & 0xC0) != 0x80) {
      ++col;
    }
  }
  Json params = Json::Object()
                    .Set("textDocument", Json::Object().Set("uri", Json::String("file:///template.html")))
                    .Set("position", Position(line, col + shift));
  return Framed(Json::Object()
                    .Set("jsonrpc", Json::String("2.0"))
                    .Set("id", Json::Integer(1))
                    .Set("method", Json::String(method))
                    .Set("params", std::move(params))
                    .Text());
}

void BM_Request(benchmark::State& state, const char* method, const char* marker, long long shift) {
  check::lsp::Server s;
  Open(s);
  const std::string request = At(method, marker, shift);
  for (auto _ : state) {
    s.Receive(request);
    benchmark::DoNotOptimize(s.TakeOutput());
  }
}
BENCHMARK_CAPTURE(BM_Request, Hover, "textDocument/hover", ".Patient", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Request, CompletionAfterDot, "textDocument/completion", ".Patient.", 9)
    ->Unit(benchmark::kMillisecond);

// Completion while the author types: the page with its first ".Patient.Name"
// cut to ".Patient." does not parse, so the field's receiver is found by
// checking the page with a field put there.
void BM_CompletionWhileTyping(benchmark::State& state) {
  std::string text = Page();
  std::size_t at = text.find(".Patient.Name");
  text.erase(at + 9, 4);
  check::lsp::Server s;
  Open(s, text);
  const std::string request = At("textDocument/completion", ".Patient.", 9);
  for (auto _ : state) {
    s.Receive(request);
    benchmark::DoNotOptimize(s.TakeOutput());
  }
}
BENCHMARK(BM_CompletionWhileTyping)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
