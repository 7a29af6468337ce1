// Checking templates with transcarta-check's whole check (parse, escape,
// types): time against nesting depth and template size, which should both
// grow linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "check/check_template.h"

namespace {

std::string Repeat(std::string_view s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void Check(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(check::CheckTemplate(text));
  state.SetComplexityN(state.range(0));
  state.counters["template_bytes"] = static_cast<double>(text.size());
}

// Ranges nested `depth` deep, each over the Journal with a field of its
// element in its body.
void BM_NestedRanges(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string text = Repeat("<div>{{range $.Journal}}{{.Date}}", depth) + Repeat("{{end}}</div>", depth);
  Check(state, text);
}
BENCHMARK(BM_NestedRanges)->RangeMultiplier(2)->Range(1, 64)->Complexity(benchmark::oN);

// Ranges nested `depth` deep, each giving a variable of the outside a new
// type: the loops' variables are followed until their types stop growing.
void BM_NestedRangesAssigning(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string text = "{{$x := .Patient}}" + Repeat("{{range $.Journal}}{{$x = .}}{{$y := $x}}", depth) + "{{$x.Date}}" +
                     Repeat("{{end}}", depth);
  Check(state, text);
}
BENCHMARK(BM_NestedRangesAssigning)->RangeMultiplier(2)->Range(1, 64)->Complexity(benchmark::oN);

// Ifs nested `depth` deep, with a variable assigned in each.
void BM_NestedIfs(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string text = "{{$p := .Patient}}" + Repeat("{{if .Patient.Name}}{{$p = .Patient}}<b>{{$p.Name}}", depth) +
                     Repeat("{{else}}{{.GP.Name}}{{end}}</b>", depth);
  Check(state, text);
}
BENCHMARK(BM_NestedIfs)->RangeMultiplier(4)->Range(4, 1024)->Complexity(benchmark::oN);

// `count` ifs one after the other, inside 50 nested ranges.
void BM_IfsInNestedRanges(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text = Repeat("{{range $.Episodes}}", 50) +
                     Repeat("{{if .Title}}<p title=\"{{.Title}}\">{{.Type}}</p>{{end}}\n", count) +
                     Repeat("{{end}}", 50);
  Check(state, text);
}
BENCHMARK(BM_IfsInNestedRanges)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A template of about 6 MB: sections of the shape of the example page.
void BM_Large6MB(benchmark::State& state) {
  const std::string section =
      "<section id=\"medication\">\n  {{if .Medication}}<table><tbody>\n"
      "  {{range .Medication}}\n    <tr{{if EndDateInPast .EndDate}} class=\"ended\"{{end}}>\n"
      "      <td class=\"date\">{{.StartDate}}</td><td>{{.Recipe}}</td>\n"
      "      <td>{{if MultiLine .Instructions}}{{ConvertLinebreaks .Instructions}}{{else}}{{.Instructions}}"
      "{{end}}</td>\n      <td>{{YieldDosage .}}</td>\n    </tr>\n  {{end}}\n  </tbody></table>"
      "{{else}}<p>Geen medicatie.</p>{{end}}\n</section>\n"
      "<section>{{range .Journal}}<article><span>{{.Date}}</span>{{with .AuthorName}}"
      "<a href=\"/author?n={{.}}\">{{.}}</a>{{end}}{{range .Lines}}<div>{{.SOEP}} {{.Text}}</div>{{end}}"
      "</article>{{end}}</section>\n";
  const int copies = static_cast<int>(6 * 1024 * 1024 / section.size());
  std::string text = Repeat(section, copies);
  for (auto _ : state) benchmark::DoNotOptimize(check::CheckTemplate(text));
  state.counters["template_bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Large6MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
