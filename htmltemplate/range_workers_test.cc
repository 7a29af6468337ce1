// A long range run on worker threads writes what a run on one thread writes:
// the same bytes, the diagnostics between the same bytes, the same error.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "htmltemplate/template.h"
#include "platform/warn.h"

namespace {

struct Row {
  std::string name;
  int count = 0;
};

struct Rows {
  std::vector<Row> rows;
  std::vector<std::string> tags;
};

}  // namespace

namespace platform {
template <>
struct Describe<Row> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Name", .get = &GetMember<&Row::name>},
        {.name = "Count", .get = &GetMember<&Row::count>},
    };
    static constexpr const Type* kParams[] = {&kIntType};
    static const Method methods[] = {
        {.name = "FailAt",
         .params = kParams,
         .result = &kStringType,
         .returns_error = true,
         .call =
             [](const Value& self, std::span<const Value> args) {
               if (self.As<Row>()->count == args[0].AsInt()) return CallResult{Value(), util::Error::New("row fails")};
               return CallResult{Value::String("ok"), {}};
             }},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Row", .fields = fields, .methods = methods};
    return &t;
  }
};
template <>
struct Describe<Rows> {
  static const Type* Get() {
    static const Field fields[] = {
        {.name = "Rows", .get = &GetMember<&Rows::rows>},
        {.name = "Tags", .get = &GetMember<&Rows::tags>},
    };
    static const Type t{.kind = Kind::kRecord, .name = "test.Rows", .fields = fields};
    return &t;
  }
};
}  // namespace platform

namespace htmltemplate {
namespace {

using platform::Value;

// The page and the diagnostics in one stream, as with both on one file.
class Stream : public util::Writer, public platform::StderrSink {
 public:
  std::string text;
  void Take(std::string_view diagnostic) override { text.append("<<").append(diagnostic).append(">>"); }

 protected:
  util::Error WriteOut(std::string_view data) override {
    text.append(data);
    return {};
  }
};

// The threads the note function ran on. The thread that executes the
// template runs jobs itself when no worker has started them yet; on a busy
// machine it could run them all before a worker wakes up. While
// wait_for_worker is set, each of its calls waits a little until a worker
// has called too, so that the test sees both. The waits are short because
// the first iterations run in place before any worker has work, and they
// stop once a few seconds have gone to them in all.
std::mutex threads_mu;
std::condition_variable worker_seen;
std::set<std::thread::id> threads_seen;
bool wait_for_worker = false;
std::thread::id test_thread;
std::chrono::steady_clock::duration waited{};
constexpr auto kWaitPerCall = std::chrono::milliseconds(50);
constexpr auto kMostWaited = std::chrono::seconds(5);

struct Outcome {
  std::string stream;
  std::string error;
};

Outcome Execute(std::string_view text, const Rows& data, std::size_t workers) {
  static constexpr const platform::Type* kString[] = {&platform::kStringType};
  // Passes its text on; writes a diagnostic for every seventh length.
  static const platform::Func note{.name = "note",
                                   .params = kString,
                                   .result = &platform::kStringType,
                                   .call = [](const platform::Func&, std::span<const Value> a) {
                                     {
                                       std::unique_lock<std::mutex> lock(threads_mu);
                                       threads_seen.insert(std::this_thread::get_id());
                                       if (std::this_thread::get_id() != test_thread) {
                                         worker_seen.notify_all();
                                       } else if (wait_for_worker && waited < kMostWaited) {
                                         const auto from = std::chrono::steady_clock::now();
                                         worker_seen.wait_for(lock, kWaitPerCall,
                                                              [] { return threads_seen.size() > 1; });
                                         waited += std::chrono::steady_clock::now() - from;
                                       }
                                     }
                                     if (a[0].AsString().size() % 7 == 0) platform::Warn("note %q", {a[0]});
                                     return platform::CallResult{a[0], {}};
                                   }};
  Template t("t");
  t.Funcs({{"note", note}});
  EXPECT_FALSE(t.Parse(text)) << text;
  t.RangeWorkers(workers, std::chrono::nanoseconds(0));
  Stream s;
  platform::StderrSink* before = platform::SetThreadStderrSink(&s);
  util::Error err = t.Execute(s, platform::ValueOf(data));
  platform::SetThreadStderrSink(before);
  return {s.text, std::string(err.Text())};
}

Rows MakeRows(int n) {
  Rows d;
  for (int i = 0; i < n; ++i) d.rows.push_back({"row" + std::string(static_cast<std::size_t>(i % 13), 'x'), i});
  d.tags = {"a", "<b>"};
  return d;
}

TEST(RangeWorkersTest, WorkersWriteWhatOneThreadWrites) {
  const std::string big(3 * util::kWriteBufferSize, 'B');
  const std::vector<std::string> templates = {
      // Escaping in several contexts, branches, a nested range, a call.
      "{{define \"cell\"}}<td title=\"{{.Name}}\">{{.Count}}</td>{{end}}"
      "<table>{{range $i, $r := .Rows}}<tr onclick=\"f({{$r.Name}})\">{{if gt .Count 300}}<b>{{.Name}}</b>"
      "{{else}}{{template \"cell\" .}}{{end}}{{range $.Tags}}{{.}}{{end}}{{$i}}</tr>{{end}}</table>",
      // Diagnostics from a function, between the row texts.
      "{{range .Rows}}[{{note .Name}}]{{end}}",
      // Writes larger than the page buffer, and pieces between them.
      "{{range .Rows}}" + big + "{{.Name}}{{end}}",
      // Declared variables are the iteration's own; an empty list's else.
      "{{range .Rows}}{{$n := .Name}}{{with $n}}{{.}}{{end}}{{end}}{{range .Tags}}{{else}}none{{end}}",
      // An error part way: the output up to it, then the error.
      "{{range .Rows}}<{{.Count}}>{{.FailAt 517}}{{note .Name}}{{end}}tail",
      // Bodies that must run in order stay in place.
      "{{range .Rows}}{{if gt .Count 400}}{{break}}{{end}}{{.Count}},{{end}}",
      "{{$last := 0}}{{range .Rows}}{{$last = .Count}}{{end}}{{$last}}",
  };
  const Rows data = MakeRows(1000);
  for (const std::string& text : templates) {
    Outcome one = Execute(text, data, 0);
    Outcome many = Execute(text, data, 3);
    EXPECT_EQ(many.error, one.error) << text;
    EXPECT_TRUE(many.stream == one.stream) << text << "\nsizes " << many.stream.size() << " " << one.stream.size();
  }
  EXPECT_EQ(Execute(templates[4], data, 3).error,
            "template: t:1:29: executing \"t\" at <.FailAt>: error calling FailAt: row fails");
  auto set_waiting = [](bool on) {
    std::lock_guard<std::mutex> lock(threads_mu);
    if (on) {
      threads_seen.clear();
      waited = {};
    }
    test_thread = std::this_thread::get_id();
    wait_for_worker = on;
  };
  set_waiting(true);
  EXPECT_NE(Execute(templates[1], data, 3).stream.find("<<note \"rowxxxx\"\n>>"), std::string::npos);
  set_waiting(false);
  std::lock_guard<std::mutex> lock(threads_mu);
  EXPECT_GT(threads_seen.size(), 1u);
}

}  // namespace
}  // namespace htmltemplate
