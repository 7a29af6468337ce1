// Renders a realistic page with the HTML template engine: a record with a
// list of rows (six texts and a date each) shown in text, attribute, URL and
// script contexts. Reports time per row and output throughput; the same page
// rendered by the reference engine is bench/go/template/render.
//
// Also: parsing and escaping a template of about 50 KB, and parsing and
// escaping the program's own viewer page (examples/template.html) alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "htmltemplate/escaper/escape.h"
#include "htmltemplate/language/template_parser.h"
#include "htmltemplate/template.h"
#include "platform/time.h"
#include "platform/time_value.h"
#include "platform/value.h"
#include "transcarta/page_template.h"

namespace {

struct Row {
  std::string id, name, email, url, note, city;
  platform::Time date;
};

struct Table {
  std::string title;
  std::vector<Row> rows;
};

}  // namespace

namespace platform {
template <>
struct Describe<Row> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "ID", .get = &GetMember<&Row::id>},       {.name = "Name", .get = &GetMember<&Row::name>},
        {.name = "Email", .get = &GetMember<&Row::email>}, {.name = "URL", .get = &GetMember<&Row::url>},
        {.name = "Note", .get = &GetMember<&Row::note>},   {.name = "City", .get = &GetMember<&Row::city>},
        {.name = "Date", .get = &GetMember<&Row::date>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Row", .fields = fields};
    return &t;
  }
};
template <>
struct Describe<Table> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Title", .get = &GetMember<&Table::title>},
        {.name = "Rows", .get = &GetMember<&Table::rows>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "main.Table", .fields = fields};
    return &t;
  }
};
}  // namespace platform

namespace {

// The page; bench/go/template/render/main.go holds the same text.
constexpr std::string_view kPage = R"page(<!DOCTYPE html>
<html><head><title>{{.Title}}</title>
<script>var cfg = {title: {{.Title}}, rows: {{len .Rows}}};</script></head>
<body><h1>{{.Title}}</h1>
<table>
{{range $i, $r := .Rows}}<tr id="row-{{$i}}" class="{{if .Note}}noted{{else}}plain{{end}}">
<td><a href="/patients/{{.ID}}?name={{.Name}}">{{.Name}}</a></td>
<td title="{{.Email}}">{{.Email}}</td><td><a href="{{.URL}}">site</a></td>
<td>{{.Note}}</td><td>{{.City}}</td><td>{{.Date.Format "02-01-2006"}}</td>
<td><button onclick="show({{.ID}}, {{.City}})">open</button></td></tr>
{{end}}</table></body></html>
)page";

// Deterministic rows with some characters that need escaping.
Table MakeTable(int n) {
  Table t{"Patients & <visits>", {}};
  t.rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    t.rows.push_back(Row{
        "P" + k,
        "Jansen-" + k + " \"de\" Vries",
        "user" + k + "@example.nl",
        "https://example.nl/p?id=" + k + "&x=" + (i % 7 == 0 ? "a b" : "c"),
        i % 3 == 0 ? "Allergie: penicilline <ernstig>" : "",
        i % 2 == 0 ? "'s-Hertogenbosch" : "Utrecht",
        platform::Time::Date(2020 + i % 5, 1 + i % 12, 1 + i % 28, 0, 0, 0, 0),
    });
  }
  return t;
}

// Counts the bytes it is given.
class CountingWriter : public util::Writer {
 public:
  util::Error WriteOut(std::string_view data) override {
    bytes += data.size();
    return {};
  }
  std::size_t bytes = 0;
};

void BM_RenderPage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Table table = MakeTable(n);
  htmltemplate::Template t("page");
  if (util::Error e = t.Parse(kPage)) {
    state.SkipWithError(std::string(e.Text()).c_str());
    return;
  }
  platform::Value data = platform::ValueOf(table);
  std::size_t bytes = 0;
  for (auto _ : state) {
    CountingWriter w;
    if (util::Error e = t.Execute(w, data)) {
      state.SkipWithError(std::string(e.Text()).c_str());
      return;
    }
    bytes = w.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["ns_per_row"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_row"] = static_cast<double>(bytes) / n;
}
BENCHMARK(BM_RenderPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// About 50 KB of template: many small named templates, each with actions in
// several contexts, called from the main text.
std::string BigTemplate() {
  std::string text;
  int i = 0;
  while (text.size() < 50 * 1024) {
    std::string k = std::to_string(i++);
    text += "{{define \"part" + k + "\"}}<div class=\"c" + k + "\" title=\"{{.Title}}\">" +
            "<a href=\"/x/{{.Title}}?k=" + k + "\">{{.Title}}</a>" +
            "{{if .Rows}}<ul>{{range .Rows}}<li onclick=\"f({{.ID}})\">{{.Name}}</li>{{end}}</ul>{{end}}" +
            "<script>var v" + k + " = {{.Title}};</script><style>p.c" + k + " { color: {{.Title}} }</style>" +
            "</div>{{end}}\n{{template \"part" + k + "\" .}}\n";
  }
  return text;
}

void BM_ParseAndEscape50KB(benchmark::State& state) {
  std::string text = BigTemplate();
  Table table = MakeTable(0);
  platform::Value data = platform::ValueOf(table);
  for (auto _ : state) {
    htmltemplate::Template t("big");
    if (util::Error e = t.Parse(text)) {
      state.SkipWithError(std::string(e.Text()).c_str());
      return;
    }
    CountingWriter w;  // the first execution escapes every template
    if (util::Error e = t.Execute(w, data)) {
      state.SkipWithError(std::string(e.Text()).c_str());
      return;
    }
  }
  state.counters["template_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndEscape50KB)->Unit(benchmark::kMillisecond);

void BM_Parse50KB(benchmark::State& state) {
  std::string text = BigTemplate();
  for (auto _ : state) {
    htmltemplate::Template t("big");
    if (util::Error e = t.Parse(text)) {
      state.SkipWithError(std::string(e.Text()).c_str());
      return;
    }
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_Parse50KB)->Unit(benchmark::kMillisecond);

// The viewer page, or empty when it cannot be read.
std::string ViewerPage() {
  std::ifstream in(TRANSCARTA_SOURCE_DIR "/examples/template.html", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parser alone: lexing and the trees, as the program parses its page.
void BM_ParseViewerPage(benchmark::State& state) {
  const std::string text = ViewerPage();
  if (text.empty()) {
    state.SkipWithError("examples/template.html cannot be read");
    return;
  }
  const htmltemplate::FuncMap& funcs = transcarta::TemplateFunctions();
  for (auto _ : state) {
    htmltemplate::ParsedTemplates trees = htmltemplate::Parse(transcarta::kTemplateName, text, funcs);
    if (trees.err) {
      state.SkipWithError(std::string(trees.err.Text()).c_str());
      return;
    }
    benchmark::DoNotOptimize(trees);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseViewerPage)->Unit(benchmark::kMicrosecond);

// The escape pass over the viewer page, the analysis every run of the
// program makes once: each iteration parses the page afresh (not timed) and
// escapes it.
void BM_EscapeViewerPage(benchmark::State& state) {
  const std::string page = ViewerPage();
  const htmltemplate::FuncMap& funcs = transcarta::TemplateFunctions();
  // The trees escaped last are freed while the clock stands still.
  std::optional<htmltemplate::TemplateSet> set;
  for (auto _ : state) {
    state.PauseTiming();
    set.reset();
    auto parsed = htmltemplate::Parse(transcarta::kTemplateName, page, funcs);
    if (parsed.err) {
      state.SkipWithError(std::string(parsed.err.Text()).c_str());
      return;
    }
    set.emplace();
    for (auto& tree : parsed.value) set->Add(std::move(tree));
    state.ResumeTiming();
    if (htmltemplate::TemplateError e = htmltemplate::EscapeTemplates(*set, transcarta::kTemplateName)) {
      state.SkipWithError(std::string(e.Text()).c_str());
      return;
    }
  }
}
BENCHMARK(BM_EscapeViewerPage)->Unit(benchmark::kMicrosecond);

}  // namespace

// With --dump=ROWS, writes the page for that many rows to stdout instead (to
// compare with the reference engine's page).
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, 7) != "--dump=") continue;
    Table table = MakeTable(std::stoi(std::string(arg.substr(7))));
    htmltemplate::Template t("page");
    std::string out;
    util::StringWriter w(&out);
    util::Error e = t.Parse(kPage);
    if (!e) e = t.Execute(w, platform::ValueOf(table));
    fwrite(out.data(), 1, out.size(), stdout);
    if (e) fprintf(stderr, "%s\n", std::string(e.Text()).c_str());
    return e ? 1 : 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
