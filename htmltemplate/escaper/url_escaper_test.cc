/*
 * Checks the URL escapers on literal input: which schemes pass the filter, what each escaper makes
 * of reserved bytes, existing escapes and trusted content, and what ProcessURL reports. The
 * escapers share one signature, so a single table covers them together with the srcset escaper,
 * which treats each candidate as a URL of its own. Expected texts are exact, down to the
 * lower-case hex digits.
 */
#include "htmltemplate/escaper/url_escaper.h"

#include <gtest/gtest.h>

#include <string>

#include "htmltemplate/escaper/srcset.h"

namespace htmltemplate {
namespace {

TEST(UrlEscaper, IsSafeURL) {
  // The rows with C5 BF (long s) guard the folding: it stands for one s of https, so an extra s of
  // either kind makes the scheme too long, and it never stands for h or p.
  const struct {
    std::string_view url;
    bool safe;
  } cases[] = {
      {"http://a/", true},
      {"HTTPS://a/", true},
      {"MailTo:x@y", true},
      {"/a:b", true},
      {"a/b:c", true},
      {"no-scheme", true},
      {"", true},
      {"javascript:x", false},
      {"JavaScript:x", false},
      {" javascript:x", false},
      {"data:x", false},
      {"httpx:y", false},
      {"https\xC5\xBF:x", false},
      {"http\xC5\xBF"
       "s:x",
       false},
      {"htt\xC5\xBF:x", false},
      {"\xC5\xBF"
       "ttp:x",
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeURL(c.url), c.safe) << c.url;
  // Unicode case folding: U+017F (long s) matches 's'.
  EXPECT_TRUE(IsSafeURL("http\xC5\xBF://x"));
}

TEST(UrlEscaper, Table) {
  using Fn = void (*)(std::string_view, ContentType, std::string*);
  // In "%41%4g%%2" only %41 is a valid escape. The other three percent signs lack two hex digits
  // after them and become %25, which gives "%41%254g%25%252". A trusted URL in a srcset has its
  // comma encoded, so it stays one candidate.
  const struct {
    const char* name;
    Fn fn;
    std::string_view in;
    ContentType type;
    std::string_view want;
  } cases[] = {
      {"filter unsafe", FilterURL, "javascript:x", ContentType::kPlain, "#ZgotmplZ"},
      {"filter safe", FilterURL, "http://x/a b", ContentType::kPlain, "http://x/a b"},
      {"filter trusted", FilterURL, "javascript:x", ContentType::kURL, "javascript:x"},
      {"filter trusted HTML not trusted here", FilterURL, "javascript:x", ContentType::kHTML, "#ZgotmplZ"},
      {"normalize keeps reserved", NormalizeURL, "!#$&*+,/:;=?@[]-._~aZ9", ContentType::kPlain,
       "!#$&*+,/:;=?@[]-._~aZ9"},
      {"normalize encodes others", NormalizeURL, " \"'()<>\\^`{|}\x7F\xC3\xA9", ContentType::kPlain,
       "%20%22%27%28%29%3c%3e%5c%5e%60%7b%7c%7d%7f%c3%a9"},
      {"normalize keeps valid escapes", NormalizeURL, "%41%4g%%2", ContentType::kPlain, "%41%254g%25%252"},
      {"normalize escape at end", NormalizeURL, "a%4", ContentType::kPlain, "a%254"},
      {"escape encodes reserved", EscapeURL, "a b&c=d/e?f#g%41", ContentType::kPlain, "a%20b%26c%3dd%2fe%3ff%23g%2541"},
      {"escape trusted only normalises", EscapeURL, "a b&c=%41", ContentType::kURL, "a%20b&c=%41"},
      {"srcset candidates", FilterAndEscapeSrcset, " a.png 1x, b c.png 2x,javascript:x 1x,d.png,e%.png 1.5x",
       ContentType::kPlain, " a.png 1x,#ZgotmplZ,#ZgotmplZ,d.png,#ZgotmplZ"},
      {"srcset url normalised", FilterAndEscapeSrcset, "a<b>.png 2x", ContentType::kPlain, "a%3cb%3e.png 2x"},
      {"srcset empty candidates", FilterAndEscapeSrcset, ",  ,", ContentType::kPlain, ",  ,"},
      {"srcset trusted", FilterAndEscapeSrcset, "javascript:x 1x", ContentType::kSrcset, "javascript:x 1x"},
      {"srcset trusted url", FilterAndEscapeSrcset, "a b,c", ContentType::kURL, "a%20b%2cc"},
  };
  for (const auto& c : cases) {
    // The starting ">" shows that the functions append to out and keep what it already holds.
    std::string out = ">";
    c.fn(c.in, c.type, &out);
    EXPECT_EQ(out, ">" + std::string(c.want)) << c.name;
  }
}

TEST(UrlEscaper, ProcessURLReportsChange) {
  std::string out;
  // Even when it reports no change, the text is appended: the final value holds abc from this call
  // and a%20c from the next.
  EXPECT_FALSE(ProcessURL("abc", false, &out));
  EXPECT_TRUE(ProcessURL("a c", false, &out));
  EXPECT_EQ(out, "abca%20c");
}

}  // namespace
}  // namespace htmltemplate
