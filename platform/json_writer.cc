#include "platform/json_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ascii.h"
#include "platform/bytes_value.h"
#include "platform/fmt.h"
#include "platform/quote.h"
#include "platform/time.h"
#include "platform/time_value.h"
#include "platform/utf8.h"
#include "util/ordered_jobs.h"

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

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Does any byte of w equal c?
constexpr uint64_t HasByte(uint64_t w, unsigned char c) {
  uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// The high bit of each byte of w that needs escaping or UTF-8 checks: a
// control character, '"', '\\', '<', '>', '&' or a byte from 0x80 up.
// Borrows can set bits above a flagged byte, never below, so the lowest set
// bit marks the first such byte exactly.
constexpr uint64_t AttentionMask(uint64_t w) {
  uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;
  return (w & kHighs) | control | HasByte(w, '"') | HasByte(w, '\\') | HasByte(w, '<') | HasByte(w, '>') |
         HasByte(w, '&');
}

// Loads eight bytes as a little-endian word (byte 0 lowest).
inline uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

void AppendFloat64(double d, std::string* out) {
  char buf[64];
  double a = std::fabs(d);
  std::to_chars_result r;
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    // The exponent has no leading zero: 1e-7 where the C++ library writes 1e-07.
    size_t n = static_cast<size_t>(r.ptr - buf);
    if (n >= 4 && buf[n - 4] == 'e' && buf[n - 3] == '-' && buf[n - 2] == '0') {
      buf[n - 2] = buf[n - 1];
      --r.ptr;
    }
  } else if (a >= 1e16) {
    // Whole numbers past 2^53: the shortest digits that read back, then
    // zeros (9223372036854775807 is written 9223372036854776000).
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = sci.find('e');
    int exp = 0;
    const char* ep = sci.data() + e + 1;
    if (*ep == '+') ++ep;
    std::from_chars(ep, sci.data() + sci.size(), exp);
    std::string digits;
    for (char c : sci.substr(0, e)) {
      if (c != '.' && c != '-') digits += c;
    }
    if (d < 0) *out += '-';
    *out += digits;
    out->append(static_cast<size_t>(exp + 1) - digits.size(), '0');
    return;
  } else {
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  }
  out->append(buf, static_cast<size_t>(r.ptr - buf));
}

// Writes t as RFC 3339 with nanoseconds, the trailing zeros of the fraction
// dropped and "Z" for a zero offset, in quotes. False for years outside
// 0..9999, which the form cannot hold.
bool AppendTimeJson(const Time& t, std::string* out) {
  int32_t offset = t.ZoneOffset();
  int64_t secs = t.AbsSeconds() + offset;
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t rem = secs - days * 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  int64_t z = days - 719162 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 0 || year > 9999) return false;
  char buf[48];
  auto two = [](char* p, int64_t v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
  };
  buf[0] = '"';
  two(buf + 1, year / 100);
  two(buf + 3, year % 100);
  buf[5] = '-';
  two(buf + 6, month);
  buf[8] = '-';
  two(buf + 9, day);
  buf[11] = 'T';
  two(buf + 12, rem / 3600);
  buf[14] = ':';
  two(buf + 15, rem / 60 % 60);
  buf[17] = ':';
  two(buf + 18, rem % 60);
  size_t n = 20;
  if (int ns = t.Nanosecond(); ns != 0) {
    buf[n++] = '.';
    int div = 100000000;
    while (ns != 0) {
      buf[n++] = static_cast<char>('0' + ns / div);
      ns %= div;
      div /= 10;
    }
  }
  if (offset == 0) {
    buf[n++] = 'Z';
  } else {
    int32_t m = offset / 60;
    buf[n++] = m < 0 ? '-' : '+';
    if (m < 0) m = -m;
    two(buf + n, m / 60);
    buf[n + 2] = ':';
    two(buf + n + 3, m % 60);
    n += 5;
  }
  buf[n++] = '"';
  out->append(buf, n);
  return true;
}

// How a record type is written: its members in order, each the path of
// field indexes that leads to it (through embedded records) and its key,
// already quoted and followed by the colon.
struct Member {
  std::vector<size_t> path;
  std::string key;
};
struct Plan {
  std::vector<Member> members;
};

bool FlattensEmbedded(const Field& f) { return f.embedded && f.json_key.empty(); }

std::string QuotedKey(std::string_view key) {
  std::string k;
  AppendJsonString(key, &k);
  k += ':';
  return k;
}

// Makes the plan of v's type: hidden and json_omit
// fields are left out, embedded records' members stand in the enclosing
// object, shallower keys hide deeper ones and two at the same depth cancel
// out. Embedded records' types are only known through their values, so a
// nil embedded pointer leaves the plan incomplete (valid for v only).
Plan MakePlan(const Value& v, bool& complete) {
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
      if (FlattensEmbedded(f)) {
        Value inner = rec.FieldValue(f);
        if (inner.kind() == Kind::kRecord && !inner.type()->json && level < 32) {
          self(self, inner, level + 1);
        } else if (inner.kind() == Kind::kNil && inner.type()->pointer) {
          complete = false;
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
  Plan plan;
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
    if (c.path.size() == best && at_best == 1) plan.members.push_back({c.path, QuotedKey(c.key)});
  }
  return plan;
}

class Writer {
 public:
  explicit Writer(std::string* out) : out_(*out) {}

  util::Error Write(const Value& v, int depth) {
    if (depth > kMaxDepth) {
      return util::Error::New("json: unsupported value: encountered a cycle via " + std::string(v.type()->name));
    }
    const Type* t = v.type();
    if (v.kind() == Kind::kTime && t == TypeOf<Time>()) {
      // Points in time are frequent: written in place.
      if (!AppendTimeJson(*v.As<Time>(), &out_)) {
        return util::Error::New(
            "json: error calling MarshalJSON for type time.Time: Time.MarshalJSON: year outside of range [0,9999]");
      }
      return {};
    }
    if (t->json && v.kind() != Kind::kNil) {
      util::Error err = t->json(v, &out_);
      if (err) {
        return util::Error::New("json: error calling MarshalJSON for type " + std::string(t->name) + ": " +
                                std::string(err.Text()));
      }
      return {};
    }
    switch (v.kind()) {
      case Kind::kInvalid:
      case Kind::kNil:
        out_ += "null";
        return {};
      case Kind::kBool:
        out_ += v.AsBool() ? "true" : "false";
        return {};
      case Kind::kInt: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.AsInt());
        out_.append(buf, static_cast<size_t>(r.ptr - buf));
        return {};
      }
      case Kind::kFloat: {
        double d = v.AsFloat();
        if (std::isnan(d) || std::isinf(d)) {
          std::string text;
          AppendFloat(d, 'g', -1, &text);
          return util::Error::New("json: unsupported value: " + text);
        }
        AppendFloat64(d, &out_);
        return {};
      }
      case Kind::kComplex:
        return util::Error::New("json: unsupported type: " + std::string(t->name));
      case Kind::kString:
        AppendJsonString(v.AsString(), &out_);
        return {};
      case Kind::kList: {
        if (v.IsNilList()) {
          out_ += "null";
          return {};
        }
        if (IsByteList(v)) {
          out_ += '"';
          AppendBase64(ByteListText(v), &out_);
          out_ += '"';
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
      case Kind::kMap: {
        out_ += '{';
        bool first = true;
        util::Error failed;
        v.ForEachEntry([&](std::string_view key, const Value& val) {
          if (failed) return;
          if (!first) out_ += ',';
          first = false;
          AppendJsonString(key, &out_);
          out_ += ':';
          failed = Write(val, depth + 1);
        });
        if (failed) return failed;
        out_ += '}';
        return {};
      }
      case Kind::kRecord:
        return WriteRecord(v, depth);
      case Kind::kError:
        // Error values have no exported fields.
        out_ += "{}";
        return {};
      case Kind::kTime:
        return util::Error::New("json: unsupported type: " + std::string(t->name));
      case Kind::kFunc:
        return util::Error::New("json: unsupported type: func()");
    }
    return {};
  }

 private:
  const Plan& PlanFor(const Value& v, Plan& local) {
    // Lists hold records of one type: remember the last plan used.
    if (v.type() == last_type_) return *last_plan_;
    // Shared by the threads that write JSON; a plan, once in, never moves.
    static auto* plans = new std::unordered_map<const Type*, Plan>();
    static auto* plans_mu = new std::mutex();
    std::unique_lock<std::mutex> lock(*plans_mu);
    auto it = plans->find(v.type());
    if (it == plans->end()) {
      lock.unlock();
      bool complete = true;
      Plan plan = MakePlan(v, complete);
      if (!complete) {
        local = std::move(plan);
        return local;
      }
      lock.lock();
      it = plans->emplace(v.type(), std::move(plan)).first;
    }
    last_type_ = v.type();
    last_plan_ = &it->second;
    return it->second;
  }

  util::Error WriteRecord(const Value& v, int depth) {
    Plan local;
    const Plan& plan = PlanFor(v, local);
    out_ += '{';
    bool first = true;
    for (const Member& m : plan.members) {
      Value cur = v.FieldValue(v.type()->fields[m.path[0]]);
      // Follow the path through embedded records; a nil one has no members.
      bool present = true;
      for (size_t k = 1; k < m.path.size(); ++k) {
        if (cur.kind() != Kind::kRecord) {
          present = false;
          break;
        }
        cur = cur.FieldValue(cur.type()->fields[m.path[k]]);
      }
      if (!present) continue;
      if (!first) out_ += ',';
      first = false;
      out_ += m.key;
      if (cur.kind() == Kind::kString) {
        // Most members are texts: no need to go through the general path.
        AppendJsonString(cur.AsString(), &out_);
        continue;
      }
      if (util::Error err = Write(cur, depth + 1)) return err;
    }
    out_ += '}';
    return {};
  }

  std::string& out_;
  const Type* last_type_ = nullptr;
  const Plan* last_plan_ = nullptr;
};

}  // namespace

void AppendJsonString(std::string_view s, std::string* out) {
  out->push_back('"');
  const char* p = s.data();
  size_t n = s.size();
  // Bytes from `start` on are copied as they are when the next escape (or
  // the end) is reached; valid multi-byte UTF-8 stays in the run.
  size_t start = 0;
  size_t j = 0;
  while (j < n) {
    // Eight bytes at a time up to the first byte that needs attention.
    while (j + 8 <= n) {
      uint64_t mask = AttentionMask(Load8(p + j));
      if (mask) {
        j += static_cast<size_t>(std::countr_zero(mask)) / 8;
        break;
      }
      j += 8;
    }
    if (j >= n) break;
    unsigned char c = static_cast<unsigned char>(p[j]);
    unsigned char cls = kEscapeClass.v[c];
    if (cls == 0) {
      ++j;
      continue;
    }
    size_t used = 1;
    if (cls == 2) {
      DecodedRune d = DecodeRune(s, j);
      if (d.size > 1 && d.rune != 0x2028 && d.rune != 0x2029) {
        j += d.size;
        continue;
      }
      used = d.size;
    }
    out->append(p + start, j - start);
    if (cls == 2) {
      *out += used == 1 ? "\\ufffd" : (c == 0xE2 && p[j + 2] == '\xa8') ? "\\u2028" : "\\u2029";
    } else {
      switch (c) {
        case '"':
          *out += "\\\"";
          break;
        case '\\':
          *out += "\\\\";
          break;
        case '\n':
          *out += "\\n";
          break;
        case '\r':
          *out += "\\r";
          break;
        case '\t':
          *out += "\\t";
          break;
        default: {
          char esc[6] = {'\\', 'u', '0', '0', kLowerHexDigits[c >> 4], kLowerHexDigits[c & 0xF]};
          out->append(esc, 6);
        }
      }
    }
    j += used;
    start = j;
  }
  out->append(p + start, n - start);
  out->push_back('"');
}

util::Error AppendJson(const Value& v, std::string* out) {
  size_t mark = out->size();
  util::Error err = Writer(out).Write(v, 0);
  if (err) out->resize(mark);
  return err;
}

namespace {

// The JSON text of consecutive elements of a long list, written on a worker.
struct Part {
  std::string text;
  util::Error err;
};

}  // namespace

// The most a long list's JSON text reserves ahead of its parts.
constexpr size_t kMostReserved = size_t{256} << 20;

util::Error AppendJson(const Value& v, util::WorkerPool& workers, std::string* out) {
  const size_t n = v.kind() == Kind::kList ? v.Len() : 0;
  // Only a plain list: one with a JSON form of its own, a never filled one
  // or bytes are written as they are.
  if (n < kJsonListOnWorkers || workers.size() == 0 || util::WorkerPool::OnWorker() || v.type()->json ||
      v.IsNilList() || IsByteList(v)) {
    return AppendJson(v, out);
  }
  // Jobs of consecutive elements, each written as by the list itself
  // (elements one level down), joined in order.
  const size_t per_job = std::clamp<size_t>(n / (workers.size() * 8), 16, 256);
  const size_t jobs = (n + per_job - 1) / per_job;
  const size_t mark = out->size();
  util::Error err;
  *out += '[';
  util::OrderedJobs<Part> parts(workers, jobs);
  parts.Run(
      [&](size_t job, Part& part, size_t) {
        part.text.clear();
        part.err = {};
        Writer w(&part.text);
        for (size_t i = job * per_job, end = std::min(n, i + per_job); i < end; ++i) {
          if (i > job * per_job) part.text += ',';
          if ((part.err = w.Write(v.At(i), 1))) break;
        }
      },
      [&](size_t job, Part& part, const std::exception_ptr& failure) {
        if (failure || part.err) {
          out->resize(mark);
          err = part.err;
          return false;
        }
        // Room for the whole list at the first part's size and a quarter
        // more (up to kMostReserved), so that a long list is not copied at
        // every doubling; room not used is never touched.
        if (job == 0) {
          const size_t size = part.text.size() + 1;
          out->reserve(out->size() + std::min(kMostReserved, size * jobs + size * (jobs / 4)) + 2);
        }
        if (job > 0) *out += ',';
        *out += part.text;
        return true;
      });
  if (err) return err;
  *out += ']';
  return {};
}

}  // namespace platform
