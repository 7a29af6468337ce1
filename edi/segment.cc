#include "edi/segment.h"

#include "platform/quote.h"

namespace edi {
namespace {

const std::string kEmptyText;
const edi::Component kEmptyComponent;

}  // namespace

const std::string& Segment::Value(int x, int y) const {
  if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= elements.size()) return kEmptyText;
  const edi::Component& c = elements[x];
  if (static_cast<std::size_t>(y) >= c.size()) return kEmptyText;
  return c[y];
}

const edi::Component& Segment::Component(int x) const {
  if (x < 0 || static_cast<std::size_t>(x) >= elements.size()) return kEmptyComponent;
  return elements[x];
}

std::string Segment::String() const {
  std::string out;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out.push_back(' ');
    platform::QuoteList(out, elements[i]);
  }
  return out;
}

namespace {

bool NeedsRelease(char c) { return c == ':' || c == '+' || c == '?' || c == '\''; }

void AppendEscaped(std::string& out, const std::string& in) {
  for (char c : in) {
    if (NeedsRelease(c)) out.push_back('?');
    out.push_back(c);
  }
}

}  // namespace

std::string Segment::ToEdi() const {
  std::string out;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out.push_back('+');
    for (std::size_t j = 0; j < elements[i].size(); ++j) {
      if (j > 0) out.push_back(':');
      AppendEscaped(out, elements[i][j]);
    }
  }
  out.push_back('\'');
  return out;
}

std::string EscapeValue(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  AppendEscaped(out, in);
  return out;
}

std::vector<std::string> EscapeValues(const std::vector<std::string>& in) {
  std::vector<std::string> out;
  out.reserve(in.size());
  for (const std::string& v : in) out.push_back(EscapeValue(v));
  return out;
}

}  // namespace edi
