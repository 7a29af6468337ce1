// Test aids for segments: segments written as EDIFACT-like text, their
// values as owned texts, and the EDIFACT text that reads back as the same
// segment.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "edi/segment.h"
#include "edi/segment_builder.h"

namespace edi {

// The segment written as text with the default separators: "+" between
// elements, ":" between components, "?" releasing the next character; no
// terminator. "DTM+329:19800515:102" has elements [DTM] [329 19800515 102].
inline Segment SegmentFromText(std::string_view text) {
  SegmentBuilder b;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '?' && i + 1 < text.size()) {
      b.Push(text[++i]);
    } else if (c == '+') {
      b.EndElement();
    } else if (c == ':') {
      b.EndComponent();
    } else {
      b.Push(c);
    }
  }
  return b.Finish();
}

// SegmentFromText of each text, in order.
inline std::vector<Segment> SegmentsFromTexts(std::initializer_list<std::string_view> texts) {
  std::vector<Segment> out;
  for (std::string_view t : texts) out.push_back(SegmentFromText(t));
  return out;
}

// The values of c as owned texts, in order.
inline std::vector<std::string> Texts(const DataElement& c) { return std::vector<std::string>(c.begin(), c.end()); }

// The elements and values of s as owned texts: the inverse of Segment(Lists).
inline Segment::Lists ToLists(const Segment& s) {
  Segment::Lists out(s.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Texts(s.Element(static_cast<int>(i)));
  return out;
}

// The value with release characters inserted before : + ? and '.
inline std::string EscapeValue(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (char c : in) {
    if (c == ':' || c == '+' || c == '?' || c == '\'') out.push_back('?');
    out.push_back(c);
  }
  return out;
}

// EscapeValue of each value, in order.
inline std::vector<std::string> EscapeValues(const std::vector<std::string>& in) {
  std::vector<std::string> out;
  out.reserve(in.size());
  for (const std::string& v : in) out.push_back(EscapeValue(v));
  return out;
}

// s as EDIFACT text with the default separators and terminator.
inline std::string ToEdi(const Segment& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) out.push_back('+');
    bool first = true;
    for (std::string_view v : s.Element(static_cast<int>(i))) {
      if (!first) out.push_back(':');
      first = false;
      out += EscapeValue(v);
    }
  }
  out.push_back('\'');
  return out;
}

}  // namespace edi
