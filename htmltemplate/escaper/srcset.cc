/*
 * Filters a srcset value so that image candidates with an unsafe URL or odd descriptors are
 * replaced, while the others keep their place and descriptors. The value is cut at its commas, and
 * the parts are checked in order and appended to out. Trusted srcset and trusted URLs take shorter
 * paths that skip the candidate check.
 */
#include "htmltemplate/escaper/srcset.h"

#include "htmltemplate/escaper/html_escaper.h"
#include "htmltemplate/escaper/url_escaper.h"

namespace htmltemplate {
namespace {

bool IsHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool IsHTMLSpaceOrAsciiAlnum(char c) {
  return IsHTMLSpace(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// One candidate: s[left, right).
void FilterCandidate(std::string_view s, size_t left, size_t right, std::string* out) {
  // For " a.png 1x" start becomes 1 and end 6: the URL is "a.png", and " 1x" is left as the
  // descriptors.
  size_t start = left;
  while (start < right && IsHTMLSpace(s[start])) ++start;
  size_t end = right;
  for (size_t i = start; i < right; ++i) {
    if (IsHTMLSpace(s[i])) {
      end = i;
      break;
    }
  }
  std::string_view url = s.substr(start, end - start);
  if (IsSafeURL(url)) {
    bool descriptors_ok = true;
    for (size_t i = end; i < right; ++i) {
      if (!IsHTMLSpaceOrAsciiAlnum(s[i])) {
        descriptors_ok = false;
        break;
      }
    }
    if (descriptors_ok) {
      out->append(s.substr(left, start - left));
      ProcessURL(url, true, out);
      out->append(s.substr(end, right - end));
      return;
    }
  }
  // The whole candidate goes, white space and descriptors included; a comma after it is still
  // written by the caller.
  out->push_back('#');
  out->append(kFilterFailsafe);
}

}  // namespace

void FilterAndEscapeSrcset(std::string_view s, ContentType type, std::string* out) {
  if (type == ContentType::kSrcset) {
    out->append(s);
    return;
  }
  if (type == ContentType::kURL) {
    // Normalising removes the white space between URL and descriptors;
    // commas would still separate candidates.
    std::string norm;
    ProcessURL(s, true, &norm);
    for (char c : norm) {
      if (c == ',') {
        out->append("%2c");
      } else {
        out->push_back(c);
      }
    }
    return;
  }
  size_t written = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ',') {
      FilterCandidate(s, written, i, out);
      out->push_back(',');
      written = i + 1;
    }
  }
  // The last candidate has no comma after it. Without commas in s this is the whole value.
  FilterCandidate(s, written, s.size(), out);
}

}  // namespace htmltemplate
