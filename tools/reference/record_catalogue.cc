/*
 * Walks a sample value breadth first and gathers a catalogue of the record types it meets, with
 * their fields, example values and paths. Visit queues the entries of lists and maps, and
 * VisitRecord queues fields and either adds a record or improves the one already listed under the
 * same type name. NoteMethods separately collects types that have methods. Signature stands apart
 * from the walk and only formats a function's name, parameters and results.
 */
#include "tools/reference/record_catalogue.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <utility>

namespace reference {
namespace {

using platform::Kind;
using platform::Type;
using platform::Value;

// A record's name without the pointer star.
std::string_view RecordName(const Type* t) {
  // Removing the stars gives a record and a pointer to it the same name, so the walk lists them as
  // one type.
  std::string_view name = t->name;
  while (!name.empty() && name.front() == '*') name.remove_prefix(1);
  return name;
}

std::string_view LastPart(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// The most paths kept per record: enough to show where it stands.
constexpr size_t kMostPaths = 6;

// Meant for a single Run, which moves the catalogue out at the end.
class Walk {
 public:
  Catalogue Run(const Value& root) {
    queue_.push_back({root, ""});
    while (!queue_.empty()) {
      // The entry is taken out before Visit runs, because Visit appends to the same queue.
      auto [v, path] = std::move(queue_.front());
      queue_.pop_front();
      Visit(v, path);
    }
    // Settled only once the queue is empty: a type first met as the element of an empty list may
    // still turn up as a real instance elsewhere.
    for (std::string_view name : wanted_) {
      if (!seen_.count(name)) out_.untyped.emplace_back(name);
    }
    return std::move(out_);
  }

 private:
  void Visit(const Value& v, const std::string& path) {
    NoteMethods(v);
    switch (v.kind()) {
      case Kind::kRecord:
        VisitRecord(v, path);
        return;
      case Kind::kList:
        // Every entry: a record's lists may be empty in the first one.
        for (size_t i = 0; i < v.Len(); ++i) queue_.push_back({v.At(i), path + "[i]"});
        // An empty list offers no instance to visit, only its element type, so the name is kept
        // for the check at the end of Run.
        if (v.Len() == 0 && v.type()->elem && v.type()->elem->kind == Kind::kRecord) {
          wanted_.insert(RecordName(v.type()->elem));
        }
        return;
      case Kind::kMap: {
        // Values of decoded JSON (interface {}) have no fields to list.
        if (v.type()->elem == nullptr || v.type()->elem == &platform::kInterfaceType) return;
        v.ForEachEntry([&](std::string_view, const Value& e) { queue_.push_back({e, path + "[key]"}); });
        return;
      }
      default:
        return;
    }
  }

  void NoteMethods(const Value& v) {
    const Type* t = v.type();
    // Time values are noted even when their type lists no methods.
    if (t->methods.empty() && v.kind() != Kind::kTime) return;
    std::string_view name = RecordName(t);
    // The insertion fails for a name already noted, so the first instance met stays as the sample.
    if (!with_methods_.insert(name).second) return;
    out_.with_methods.push_back({LastPart(name), name, t, v});
  }

  // The fields a template reads on rec, in order: own ones, and those an
  // embedded record promotes after the embedded field itself.
  static std::vector<CatalogueField> Members(const Value& rec, std::string_view short_name) {
    std::vector<CatalogueField> rows;
    for (const platform::Field& f : rec.type()->fields) {
      if (f.hidden) continue;
      Value value = rec.FieldValue(f);
      rows.push_back(Row(f, short_name, false, value));
      if (!f.embedded) continue;
      // Must come before the promoted rows are added, while the last row is still the embedded
      // field. Only one level of embedding is expanded below.
      rows.back().json = "its members stand in the enclosing object";
      std::string_view inner = LastPart(RecordName(value.type()));
      for (const platform::Field& g : value.type()->fields) {
        if (!g.hidden) rows.push_back(Row(g, inner, true, value.FieldValue(g)));
      }
    }
    return rows;
  }

  // Whether v shows nothing as an example: a later instance may do better.
  static bool Blank(const Value& v) {
    switch (v.kind()) {
      case Kind::kString:
        return v.AsString().empty();
      case Kind::kBool:
        return !v.AsBool();
      case Kind::kInt:
        return v.AsInt() == 0;
      case Kind::kList:
      case Kind::kMap:
        return v.Len() == 0;
      case Kind::kRecord: {
        std::string text;
        // A record is blank only if it has a text form and that form is empty; without a text form
        // it counts as showing something.
        return v.AppendTextForm(&text) && text.empty();
      }
      default:
        return !v.IsValid() || v.IsNil();
    }
  }

  void VisitRecord(const Value& rec, const std::string& path) {
    std::string_view name = RecordName(rec.type());
    std::vector<CatalogueField> members = Members(rec, LastPart(name));
    for (const CatalogueField& m : members) {
      // Runs for types already seen too, since later instances can supply better samples.
      // Instances are not tracked, so the data must be free of cycles for the queue to run empty.
      // An embedded field is skipped because its promoted members are queued under the enclosing
      // path: a root field Items gives ".Items", and its entries ".Items[i]".
      if (!m.field->embedded) queue_.push_back({m.sample, path + "." + std::string(m.field->name)});
    }
    if (seen_.count(name)) {
      for (CatalogueRecord& r : out_.records) {
        if (r.type_name != name) continue;
        // Rows are matched by position, which works because Members lists the fields of a type in
        // declaration order. Checking both lengths covers lists that differ.
        for (size_t i = 0; i < r.fields.size() && i < members.size(); ++i) {
          if (Blank(r.fields[i].sample) && !Blank(members[i].sample)) r.fields[i].sample = members[i].sample;
        }
        // Entries of one list share the path with "[i]", so repeats are common and must not use up
        // the few places.
        if (r.paths.size() < kMostPaths && std::find(r.paths.begin(), r.paths.end(), path) == r.paths.end()) {
          r.paths.push_back(path);
        }
      }
      return;
    }
    seen_.insert(name);
    CatalogueRecord r;
    r.short_name = LastPart(name);
    r.type_name = name;
    r.type = rec.type();
    r.sample = rec;
    r.fields = std::move(members);
    if (!path.empty()) r.paths.push_back(path);
    out_.records.push_back(std::move(r));
  }

  static CatalogueField Row(const platform::Field& f, std::string_view declared_in, bool promoted, const Value& value) {
    CatalogueField row;
    // Points at the type's own field description, which must therefore outlive the catalogue.
    row.field = &f;
    row.declared_in = declared_in;
    row.promoted = promoted;
    row.sample = value;
    row.type_name = value.IsValid() ? std::string(value.type()->name) : "interface {}";
    row.json = f.json_omit ? std::string("not written") : "\"" + std::string(f.JsonKey()) + "\"";
    return row;
  }

  std::deque<std::pair<Value, std::string>> queue_;
  // These views point into the names held by the type descriptions and own no text.
  std::set<std::string_view> seen_, wanted_, with_methods_;
  Catalogue out_;
};

}  // namespace

Catalogue CatalogueOf(const Value& root) { return Walk().Run(root); }

std::string Signature(std::string_view name, std::span<const Type* const> params, bool variadic, const Type* result,
                      bool returns_error, int results) {
  std::string s(name);
  s += '(';
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) s += ", ";
    // Only the last parameter can be variadic: string and int give "(string, ...int)".
    if (variadic && i + 1 == params.size()) s += "...";
    s += params[i] ? params[i]->name : "interface {}";
  }
  s += ')';
  if (results == 0) return s;
  // With more than one result only the count is shown, and result and returns_error are ignored.
  // The form with an error, such as "f() (string, error)", therefore needs results to be 1.
  if (results > 1) return s + " (" + std::to_string(results) + " results)";
  std::string_view r = result ? result->name : "interface {}";
  if (returns_error) return s + " (" + std::string(r) + ", error)";
  return s + " " + std::string(r);
}

}  // namespace reference
