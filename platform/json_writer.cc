#include "platform/json_writer.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/fmt.h"
#include "platform/quote.h"

namespace platform {
namespace {

// Deeper values are taken for a cycle through pointers.
constexpr int kMaxDepth = 10000;

// 1 for bytes that a JSON string cannot hold as they are: control
// characters, the quotation mark, the backslash and the HTML-sensitive
// characters; 2 for bytes that start (or continue) a multi-byte sequence.
constexpr auto kEscapeClass = [] {
  struct Table {
    unsigned char v[256];
  } t{};
  for (int c = 0; c < 0x20; ++c) t.v[c] = 1;
  t.v[static_cast<unsigned char>('"')] = 1;
  t.v[static_cast<unsigned char>('\\')] = 1;
  t.v[static_cast<unsigned char>('<')] = 1;
  t.v[static_cast<unsigned char>('>')] = 1;
  t.v[static_cast<unsigned char>('&')] = 1;
  for (int c = 0x80; c < 0x100; ++c) t.v[c] = 2;
  return t;
}();

constexpr char kHex[] = "0123456789abcdef";

void AppendFloat64(std::string& out, double d) {
  char buf[64];
  double a = std::fabs(d);
  std::to_chars_result r;
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    // The platform writes 1e-7 where the C++ library writes 1e-07.
    size_t n = static_cast<size_t>(r.ptr - buf);
    if (n >= 4 && buf[n - 4] == 'e' && buf[n - 3] == '-' && buf[n - 2] == '0') {
      buf[n - 2] = buf[n - 1];
      --r.ptr;
    }
  } else {
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  }
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

bool HasEmbedded(const Type* t) {
  for (const Field& f : t->fields) {
    if (f.embedded && f.json_key.empty()) return true;
  }
  return false;
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  util::Error Write(const Value& v, int depth) {
    if (depth > kMaxDepth) {
      return util::Error::New("json: unsupported value: encountered a cycle via " + std::string(v.type()->name));
    }
    const Type* t = v.type();
    if (t->json && v.kind() != Kind::Nil) {
      util::Error err = t->json(v, out_);
      if (err) {
        return util::Error::New("json: error calling MarshalJSON for type " + std::string(t->name) + ": " +
                                std::string(err.Text()));
      }
      return {};
    }
    switch (v.kind()) {
      case Kind::Invalid:
      case Kind::Nil:
        out_ += "null";
        return {};
      case Kind::Bool:
        out_ += v.AsBool() ? "true" : "false";
        return {};
      case Kind::Int: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.AsInt());
        out_.append(buf, static_cast<size_t>(r.ptr - buf));
        return {};
      }
      case Kind::Float: {
        double d = v.AsFloat();
        if (std::isnan(d) || std::isinf(d)) {
          std::string text;
          AppendFloat(text, d, 'g', -1);
          return util::Error::New("json: unsupported value: " + text);
        }
        AppendFloat64(out_, d);
        return {};
      }
      case Kind::String:
        AppendJsonString(out_, v.AsString());
        return {};
      case Kind::List: {
        if (v.IsNilList()) {
          out_ += "null";
          return {};
        }
        out_ += '[';
        size_t n = v.Len();
        for (size_t i = 0; i < n; ++i) {
          if (i) out_ += ',';
          if (util::Error err = Write(v.At(i), depth + 1)) return err;
        }
        out_ += ']';
        return {};
      }
      case Kind::Map: {
        out_ += '{';
        bool first = true;
        util::Error failed;
        v.ForEachEntry([&](std::string_view key, const Value& val) {
          if (failed) return;
          if (!first) out_ += ',';
          first = false;
          AppendJsonString(out_, key);
          out_ += ':';
          failed = Write(val, depth + 1);
        });
        if (failed) return failed;
        out_ += '}';
        return {};
      }
      case Kind::Record: {
        out_ += '{';
        bool first = true;
        if (util::Error err = WriteMembers(v, depth, first)) return err;
        out_ += '}';
        return {};
      }
      case Kind::Error:
        // The platform's error values have no exported fields.
        out_ += "{}";
        return {};
      case Kind::Time:
        return util::Error::New("json: unsupported type: " + std::string(t->name));
      case Kind::Func:
        return util::Error::New("json: unsupported type: func()");
    }
    return {};
  }

 private:
  // Writes the members of record v (no braces), flattening embedded records.
  util::Error WriteMembers(const Value& v, int depth, bool& first) {
    const Type* t = v.type();
    if (!HasEmbedded(t)) {
      for (const Field& f : t->fields) {
        if (f.hidden || f.json_omit) continue;
        if (!first) out_ += ',';
        first = false;
        AppendJsonString(out_, f.JsonKey());
        out_ += ':';
        if (util::Error err = Write(v.FieldValue(f), depth + 1)) return err;
      }
      return {};
    }
    std::vector<Flat> local;
    for (const Flat& m : *PlanFor(v, local)) {
      // Follow the path through embedded records; a nil one has no members.
      Value cur = v;
      bool present = true;
      for (size_t k = 0; k < m.path.size(); ++k) {
        cur = cur.FieldValue(cur.type()->fields[m.path[k]]);
        if (k + 1 < m.path.size() && cur.kind() != Kind::Record) {
          present = false;
          break;
        }
      }
      if (!present) continue;
      if (!first) out_ += ',';
      first = false;
      AppendJsonString(out_, m.key);
      out_ += ':';
      if (util::Error err = Write(cur, depth + 1)) return err;
    }
    return {};
  }

  struct Flat {
    std::vector<size_t> path;
    std::string_view key;
  };

  // The members of a record type with embedded records, by the platform's
  // rules: shallower keys hide deeper ones, two at the same depth cancel
  // out. Embedded records' types are only known through their values, so
  // the plan is made from this value and kept for its type, unless an
  // embedded pointer was nil (then it holds for this value only).
  static const std::vector<Flat>* PlanFor(const Value& v, std::vector<Flat>& local) {
    static auto* plans = new std::unordered_map<const Type*, std::vector<Flat>>();
    auto it = plans->find(v.type());
    if (it != plans->end()) return &it->second;
    bool complete = true;
    struct Cand {
      std::vector<size_t> path;
      std::string_view key;
    };
    std::vector<Cand> cands;
    std::vector<size_t> path;
    auto collect = [&](auto& self, const Value& rec, int level) -> void {
      const Type* t = rec.type();
      for (size_t i = 0; i < t->fields.size(); ++i) {
        const Field& f = t->fields[i];
        if (f.json_omit) continue;
        path.push_back(i);
        if (f.embedded && f.json_key.empty()) {
          Value inner = rec.FieldValue(f);
          if (inner.kind() == Kind::Record && level < 32) {
            self(self, inner, level + 1);
          } else if (inner.kind() == Kind::Nil && inner.type()->pointer) {
            // A nil embedded pointer: no members in this value.
            complete = false;
            path.pop_back();
            continue;
          } else if (!f.hidden) {
            cands.push_back({path, f.name});
          }
        } else if (!f.hidden) {
          cands.push_back({path, f.JsonKey()});
        }
        path.pop_back();
      }
    };
    collect(collect, v, 0);
    std::vector<Flat> plan;
    for (const Cand& c : cands) {
      size_t best = c.path.size();
      int at_best = 0;
      for (const Cand& o : cands) {
        if (o.key != c.key) continue;
        if (o.path.size() < best) {
          best = o.path.size();
          at_best = 1;
        } else if (o.path.size() == best) {
          ++at_best;
        }
      }
      if (c.path.size() == best && at_best == 1) plan.push_back({c.path, c.key});
    }
    if (!complete) {
      local = std::move(plan);
      return &local;
    }
    return &plans->emplace(v.type(), std::move(plan)).first->second;
  }

  std::string& out_;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  const char* p = s.data();
  size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    // The run of bytes that need nothing.
    size_t j = i;
    while (j < n && kEscapeClass.v[static_cast<unsigned char>(p[j])] == 0) ++j;
    out.append(p + i, j - i);
    i = j;
    if (i >= n) break;
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (kEscapeClass.v[c] == 1) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
          char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out.append(esc, 6);
        }
      }
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    if (d.size == 1) {
      out += "\\ufffd";
    } else if (d.rune == 0x2028 || d.rune == 0x2029) {
      out += d.rune == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(p + i, d.size);
    }
    i += d.size;
  }
  out.push_back('"');
}

util::Error AppendJson(std::string& out, const Value& v) {
  size_t mark = out.size();
  util::Error err = Writer(out).Write(v, 0);
  if (err) out.resize(mark);
  return err;
}

}  // namespace platform
