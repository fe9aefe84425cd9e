#include "tools/prosin/characters.h"

#include <gtest/gtest.h>

namespace geos::prosin {
namespace {

TEST(CharactersTest, StandInsAndGermanLetters) {
  struct Case {
    std::string_view in;
    bool latin1, german;
    std::string_view text;
    int standIns;
  };
  const Case cases[] = {
      {"plain\tA-z~\r\n\f", false, false, "plain\tA-z~\r\n\f", 0},
      {"caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x9Cq\xE2\x80\x9D", false, false, "cafe EUR 5 \"q\"", 4},
      {"\xC3\x84\xC3\xB6\xC3\x9F\xC2\xA7", false, false, "AeoessS", 4},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC2\xA7", false, true, "[\\]{|}~@",
       0},
      {"a@b[c]", false, true, "a(at)b(c)", 3},
      {"caf\xE9 \xC4", true, false, "cafe Ae", 2},
      {"\xE4", true, true, "{", 0},
      {std::string_view("\x01z\x7F", 3), false, false, "?z?", 2},
      {"\xEF\xBB\xBFhi", false, false, "hi", 0},
      {"\xF0\x9F\x98\x80", false, false, "?", 1},
  };
  for (const Case& c : cases) {
    const GeosText t = GeosTextOf(c.in, c.latin1, c.german);
    EXPECT_EQ(t.badLine, 0) << c.in;
    EXPECT_EQ(t.text, c.text) << c.in;
    EXPECT_EQ(t.standIns, c.standIns) << c.in;
  }
}

TEST(CharactersTest, BadUtf8NamesItsLine) {
  struct Case {
    std::string_view in;
    int line;
  };
  const Case cases[] = {
      {"\xE9", 1},              // Latin-1, not UTF-8
      {"ok\nok\n\x80", 3},      // a lone continuation byte
      {"\xC3", 1},              // cut short at the end
      {"\xC0\x80", 1},          // overlong
      {"a\n\xED\xA0\x80", 2},   // a surrogate
      {"\xF4\x90\x80\x80", 1},  // past U+10FFFF
      {"\xE2\x82 x", 1},        // a continuation missing
  };
  for (const Case& c : cases) EXPECT_EQ(GeosTextOf(c.in, false, false).badLine, c.line) << c.in;
}

}  // namespace
}  // namespace geos::prosin
