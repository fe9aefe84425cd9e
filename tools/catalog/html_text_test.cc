#include "tools/catalog/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace geos::catalog {
namespace {

TEST(HtmlText, EscapeHtmlEscapesMarkupAndKeepsText) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"<script>", "&lt;script&gt;"},
      {"a & b", "a &amp; b"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"&amp;", "&amp;amp;"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},              // sound UTF-8 stays
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},  // no UTF-8: U+FFFD
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"bell\a esc\x1B", "bell esc"},  // no control character reaches a page
      {"line\nnext\ttab", "line\nnext\ttab"},
      {std::string("nul\0end", 7), "nulend"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.in), c.out) << c.in;
}

TEST(HtmlText, HostTextIsCodePage437) {
  // 0x81 is u with diaeresis on the PC, then escaped as any text.
  EXPECT_EQ(HostTextHtml("\x81<b>"), "\xC3\xBC&lt;b&gt;");
}

TEST(HtmlText, UrlPathKeepsOnlyPlainCharacters) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"d0001/f003.html", "d0001/f003.html"},
      {"d0001/f003/MY PIC.CVT", "d0001/f003/MY%20PIC.CVT"},
      {"a\"b<c>#d?e%f&g'", "a%22b%3Cc%3E%23d%3Fe%25f%26g%27"},
      {"javascript:x", "javascript%3Ax"},
      {"\xC3\xA9", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlPath(c.in), c.out) << c.in;
}

TEST(HtmlText, SoundUtf8ReplacesBrokenBytesOnly) {
  EXPECT_EQ(SoundUtf8("ok \xE2\x82\xAC"), "ok \xE2\x82\xAC");
  EXPECT_EQ(SoundUtf8("\x80x\xC0\xAF"), "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace geos::catalog
