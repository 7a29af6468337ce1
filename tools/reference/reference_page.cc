/*
 * Fills the hand-written page line by line: ordinary lines are copied, and marker lines and render
 * blocks are replaced by generated Markdown. WriteReferencePage drives this and calls one
 * PageWriter method per marker, each of which appends to the same output stream. Field examples
 * come from the sample values held in the catalogue, while method and function examples come from
 * running the built program on snippets. Names are looked up in the documentation tables on the
 * way. The first missing entry or failing example ends the work with an error, and no partial page
 * is returned.
 */
#include "tools/reference/reference_page.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/fmt.h"
#include "reference/template_documentation.h"
#include "tools/reference/sample_runs.h"
#include "transcarta/page_template.h"

namespace reference {
namespace {

using platform::Kind;
using platform::Value;

// The longest example value shown, in characters.
constexpr size_t kLongestExample = 48;

// Text for a Markdown table cell or code span: line feeds shown as ↵.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "↵";
    } else {
      out += c;
    }
  }
  return out;
}

// At most kLongestExample characters (UTF-8), with … when cut.
std::string Shorten(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them counts characters
    // rather than bytes and lets a cut fall only where a character begins.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The test is true at the start of character 49, so a text of exactly 48 characters comes back
    // whole and a longer one keeps its first 48 before the ellipsis.
    if (chars++ == kLongestExample) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

// A code span that can stand in a table cell.
std::string Code(std::string_view text) {
  std::string body;
  for (char c : text) {
    // A bare | would end the table cell even inside a code span. Callers shorten before they call
    // this, so the added backslash is not counted and cannot be cut off from its |.
    if (c == '|') body += '\\';
    body += c;
  }
  // A backtick in the body would close a span fenced by one backtick, hence two. The inner spaces
  // keep a backtick at either end of the body apart from the fence.
  if (body.find('`') != std::string::npos) return "`` " + body + " ``";
  return "`" + body + "`";
}

// Prose for a table cell.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return OneLine(out);
}

// The hand-written example of a field the sample leaves empty.
std::string Illustrative(std::string_view example) {
  // An example that starts with a parenthesis is a remark and is shown as prose. The example must
  // not be empty, as front() needs a character; callers test for that first.
  if (example.front() == '(') return std::string(example);
  return "e.g. " + Code(example);
}

std::string Plural(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string FieldExample(const Value& v, const Documentation* doc) {
  std::string_view fallback = doc ? doc->example : std::string_view();
  auto empty = [&]() { return fallback.empty() ? std::string("`\"\"`") : Illustrative(fallback); };
  switch (v.kind()) {
    case Kind::kString:
      return v.AsString().empty() ? empty() : Code(Shorten(OneLine(v.AsString())));
    case Kind::kBool:
    case Kind::kInt:
    case Kind::kFloat:
      return Code(platform::Sprint({v}));
    case Kind::kRecord:
    case Kind::kTime: {
      std::string text;
      // A record without a text form has nothing short to print, so it gets a dash. One whose text
      // form is empty is treated like an empty string.
      if (!v.AppendTextForm(&text)) return "—";
      return text.empty() ? empty() : Code(Shorten(OneLine(text)));
    }
    case Kind::kList:
      if (v.Len() == 0) return fallback.empty() ? "none" : Illustrative(fallback);
      return Plural(v.Len(), "entry", "entries");
    case Kind::kMap: {
      std::vector<std::string_view> keys = v.SortedKeys();
      if (keys.empty()) return fallback.empty() ? "none" : Illustrative(fallback);
      std::string out = Plural(keys.size(), "key", "keys") + ": ";
      // At most three keys are listed, in sorted order so that the page comes out the same each
      // time. Five keys a to e give "5 keys: `a`, `b`, `c`, …".
      for (size_t i = 0; i < keys.size() && i < 3; ++i) out += (i ? ", " : "") + Code(keys[i]);
      return keys.size() > 3 ? out + ", …" : out;
    }
    case Kind::kNil:
      return "nil";
    default:
      return "—";
  }
}

// The record a field's values are, or lead to (lists and maps): its section.
std::string TypeCell(const CatalogueField& f, const Catalogue& catalogue) {
  const platform::Type* t = f.sample.IsValid() ? f.sample.type() : nullptr;
  // One level of list or map is looked through, so a list of records links to the section of its
  // entries. The cell still shows the full type name.
  if (t && (t->kind == Kind::kList || t->kind == Kind::kMap) && t->elem) t = t->elem;
  if (t && t->kind == Kind::kTime) return "[" + Code(f.type_name) + "](#points-in-time)";
  if (t && t->kind == Kind::kRecord) {
    std::string_view short_name = ShortTypeName(t->name);
    for (const CatalogueRecord& r : catalogue.records) {
      // The link is the lowered name because Records() writes the heading "### Practitioner",
      // whose anchor is #practitioner. A record without a section in the catalogue falls through
      // to plain code, which avoids a dead link.
      if (r.short_name == short_name) return "[" + Code(f.type_name) + "](#" + platform::AsciiLowered(short_name) + ")";
    }
  }
  return Code(f.type_name);
}

// A failing template can leave this block in the output of a run that exits with 0, so callers
// look for it in addition to the status check in Rendered().
constexpr std::string_view kErrorBlock = "<div class=\"error\">";

// Runs a snippet on the sample; what it printed, or the failure to run it.
util::Result<std::string> Rendered(std::string_view snippet, const std::vector<std::string>& options,
                                   const PageSources& sources) {
  // The same extra data the sample Document is loaded with, so that the snippets and the field
  // examples describe the same data.
  std::vector<std::string> args = {"-extra-data", std::string(kExampleExtraData)};
  args.insert(args.end(), options.begin(), options.end());
  auto run = RunOnSample(sources.program, sources.source_dir, snippet, args);
  if (run.err) return {std::string(), run.err};
  if (run.value.status != 0) {
    return {std::string(), util::Error::New("exit status " + std::to_string(run.value.status) + " for " +
                                            std::string(snippet) + ": " + run.value.err)};
  }
  return {std::move(run.value.out), {}};
}

// Collects the generated page. It holds references to the catalogue and the sources, so both must
// outlive it. Each section it writes ends in a blank line, which WriteReferencePage relies on when
// it skips the page's own.
class PageWriter {
 public:
  PageWriter(const Catalogue& catalogue, const PageSources& sources) : catalogue_(catalogue), sources_(sources) {}

  util::Error Records() {
    for (const CatalogueRecord& r : catalogue_.records) {
      out_ << "### " << r.short_name << "\n\n" << Code(r.type_name);
      // No path leads to the root, so an empty list marks the record that is the template's dot.
      if (r.paths.empty()) {
        out_ << ": the template's data, `.`";
      } else {
        out_ << ", reached as ";
        for (size_t i = 0; i < r.paths.size(); ++i) out_ << (i ? ", " : "") << Code(r.paths[i]);
      }
      out_ << ".\n\n| Field | Type | JSON key | Meaning | Example |\n|---|---|---|---|---|\n";
      for (const CatalogueField& f : r.fields) {
        // The lookup uses the record that declares the field, not the one being listed, so a
        // promoted field shares the single entry of its embedded record.
        const Documentation* doc = FindField(f.declared_in, f.field->name);
        if (!doc)
          return util::Error::New("no documentation for field " + std::string(f.field->name) + " of " +
                                  std::string(f.declared_in) + " (reference/field_entries.cc)");
        out_ << "| " << Code(f.field->name) << " | " << TypeCell(f, catalogue_) << " | "
             << (f.json.front() == '"' ? Code(f.json) : f.json) << " | " << Cell(doc->meaning) << " | "
             << FieldExample(f.sample, doc) << " |\n";
      }
      out_ << "\n";
    }
    return {};
  }

  util::Error Methods(bool of_time) {
    for (const CatalogueMethods& m : catalogue_.with_methods) {
      // One list serves two markers: points in time go to @@time-methods@@ and the other types to
      // @@methods@@. No heading is written for time, so the hand-written page has to supply the
      // points-in-time anchor that TypeCell() links to.
      if ((m.type->kind == Kind::kTime) != of_time) continue;
      if (!of_time) out_ << "### " << m.short_name << "\n\n";
      out_ << "| Method | Meaning | Example | On the sample |\n|---|---|---|---|\n";
      for (const platform::Method& method : m.type->methods) {
        const Documentation* doc = FindMethod(m.short_name, method.name);
        if (!doc)
          return util::Error::New("no documentation for method " + std::string(method.name) + " of " +
                                  std::string(m.short_name) + " (reference/method_entries.cc)");
        out_ << "| "
             << Code(Signature(method.name, method.params, method.variadic, method.result, method.returns_error,
                               method.results))
             << " | " << Cell(doc->meaning) << " | ";
        // A method without an example still needs its last two cells, left empty, to fill the four
        // columns.
        if (doc->example.empty()) {
          out_ << " | |\n";
          continue;
        }
        auto shown = Rendered(doc->example, {}, sources_);
        if (shown.err) return shown.err;
        if (shown.value.find(kErrorBlock) != std::string::npos) {
          return util::Error::New("the example of " + std::string(method.name) + " fails: " + shown.value);
        }
        out_ << Code(doc->example) << " | " << Code(OneLine(shown.value)) << " |\n";
      }
      out_ << "\n";
    }
    return {};
  }

  // Follows the order of the documentation entries, not of the function map. An entry naming an
  // unregistered function is an error here; a function without an entry is caught by the test
  // EveryFunctionIsDocumented.
  util::Error Functions() {
    const htmltemplate::FuncMap& funcs = transcarta::TemplateFunctions();
    for (const Documentation& doc : FunctionEntries()) {
      auto it = funcs.find(doc.name);
      if (it == funcs.end()) return util::Error::New("no template function " + std::string(doc.name));
      const platform::Func& f = it->second;
      out_ << "### " << doc.name << "\n\n"
           << Code(Signature(f.name, f.params, f.variadic, f.result, f.returns_error, 1)) << "\n\n"
           << doc.meaning << "\n\n";
      if (util::Error err = Render(doc.example, {}, /*may_fail=*/false)) return err;
    }
    return {};
  }

  // The snippet and what the program prints for it.
  // may_fail: the snippet shows a failure, and its error block is expected.
  util::Error Render(std::string_view snippet, const std::vector<std::string>& options, bool may_fail) {
    auto shown = Rendered(snippet, options, sources_);
    if (shown.err) return shown.err;
    if (!may_fail && shown.value.find(kErrorBlock) != std::string::npos) {
      return util::Error::New("the example " + std::string(snippet) + " fails: " + shown.value);
    }
    std::string text = shown.value;
    // The closing fence below brings its own line feed, so one is taken off. Further blank lines
    // at the end of the output are kept.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    out_ << "```html\n" << snippet << "\n```\n\nprints";
    if (!options.empty()) {
      std::string joined;
      for (const std::string& o : options) joined += (joined.empty() ? "" : " ") + o;
      out_ << ", run with " << Code(joined);
    }
    out_ << ":\n\n```html\n" << text << "\n```\n\n";
    return {};
  }

  std::ostringstream& out() { return out_; }

 private:
  const Catalogue& catalogue_;
  const PageSources& sources_;
  std::ostringstream out_;
};

// Splits at runs of white space and knows no quoting, so an option value in a render line cannot
// contain a space.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

util::Result<std::string> WriteReferencePage(const std::string& page_in, const Catalogue& catalogue,
                                             const PageSources& sources) {
  PageWriter page(catalogue, sources);
  std::istringstream in(page_in);
  std::string line;
  while (std::getline(in, line)) {
    util::Error err;
    if (line == "@@records@@") {
      err = page.Records();
    } else if (line == "@@methods@@") {
      err = page.Methods(false);
    } else if (line == "@@time-methods@@") {
      err = page.Methods(true);
    } else if (line == "@@functions@@") {
      err = page.Functions();
    } else if (line.rfind("```render", 0) == 0) {
      // The 9 is the length of "```render". "```render -a b" gives the options "-a" and "b", and a
      // bare opening line gives none.
      std::vector<std::string> options = Words(std::string_view(line).substr(9));
      std::string snippet;
      bool closed = false;
      for (std::string body; std::getline(in, body);) {
        if (body == "```") {
          closed = true;
          break;
        }
        snippet += (snippet.empty() ? "" : "\n") + body;
      }
      // Without this check a forgotten fence would swallow the rest of the page as template text.
      if (!closed) return {std::string(), util::Error::New("unclosed ```render block")};
      err = page.Render(snippet, options, /*may_fail=*/true);
    } else {
      page.out() << line << "\n";
      // Copied lines skip the blank-line handling below, so the page's own spacing stays as
      // written.
      continue;
    }
    if (err) return {std::string(), err};
    // What was written ends in a blank line: the page's own blank line after
    // the marker or block is not repeated.
    std::string after;
    // Reads one line ahead and goes back if it holds text. With a marker, a blank line and "Next",
    // the blank line is consumed and "Next" is read by the loop. At the end of the input the read
    // fails and the loop ends too.
    std::streampos at = in.tellg();
    if (std::getline(in, after) && !after.empty()) in.seekg(at);
  }
  return {page.out().str(), {}};
}

}  // namespace reference
