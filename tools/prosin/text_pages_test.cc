#include "tools/prosin/text_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace geos::prosin {
namespace {

// The bytes of a page after its ruler and font escapes.
std::string TextOf(const std::vector<uint8_t>& page) {
  constexpr std::size_t kStart = 27 + 4;
  EXPECT_GE(page.size(), kStart);
  return std::string(page.begin() + kStart, page.end());
}

TEST(TextPagesTest, RulerEscapeHoldsTheDefaultRuler) {
  const std::vector<uint8_t> r = RulerEscape(Ruler{});
  ASSERT_EQ(r.size(), 27u);
  EXPECT_EQ(r[0], 17);
  EXPECT_EQ(r[1] | r[2] << 8, 0);
  EXPECT_EQ(r[3] | r[4] << 8, 639);
  const int stops[8] = {144, 200, 344, 639, 639, 639, 639, 639};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[5 + 2 * i] | r[6 + 2 * i] << 8, stops[i]) << i;
  EXPECT_EQ(r[21] | r[22] << 8, 0);
  EXPECT_EQ(r[23], 0x10);
}

TEST(TextPagesTest, LinesTabsAndFormFeeds) {
  struct Case {
    std::string text;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"", {std::string(1, '\0')}},
      {"a\tb\n", {std::string("a\tb\r") + '\0'}},
      {"one\r\ntwo", {std::string("one\rtwo\r") + '\0'}},
      {"p1\n\fp2\n", {"p1\r\f", std::string("p2\r") + '\0'}},
      {"p1\f\np2", {"p1\f", std::string("p2\r") + '\0'}},
  };
  for (const Case& c : cases) {
    const PagedText paged = PagesOfText(c.text, Ruler{});
    ASSERT_EQ(paged.pages.size(), c.pages.size()) << c.text;
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      const std::vector<uint8_t>& p = paged.pages[i];
      EXPECT_EQ(p[27], 23);
      EXPECT_EQ(p[28] | p[29] << 8, 9);  // BSW, 9 points
      EXPECT_EQ(TextOf(p), c.pages[i]) << c.text << " page " << i;
    }
  }
}

TEST(TextPagesTest, PagesBreakByHeightAndStopAtSixtyOne) {
  const int perPage = kPageTextHeight / kBswLineHeight;
  std::string text;
  for (int i = 0; i < perPage + 1; ++i) text += "x\n";
  EXPECT_EQ(PagesOfText(text, Ruler{}).pages.size(), 2u);
  // A paragraph wider than the ruler takes more than one line.
  std::string wide;
  for (int i = 0; i < perPage / 2 + 1; ++i) wide += std::string(120, 'w') + "\n";
  EXPECT_EQ(PagesOfText(wide, Ruler{}).pages.size(), 2u);
  EXPECT_EQ(PagesOfText(std::string(60, '\f'), Ruler{}).tooManyAt, 0);
  EXPECT_EQ(PagesOfText(std::string(61, '\f'), Ruler{}).tooManyAt, 62);
}

TEST(TextPagesTest, NoPageRecordPassesSixThousandBytes) {
  std::string line;
  for (int i = 0; i < 20000; ++i) line += static_cast<char>('a' + i % 26);
  const PagedText paged = PagesOfText("x\n" + line + "\ny\n", Ruler{});
  ASSERT_GE(paged.pages.size(), 4u);
  std::string text;
  for (const std::vector<uint8_t>& p : paged.pages) {
    EXPECT_LE(p.size(), 6000u);
    std::string t = TextOf(p);
    ASSERT_FALSE(t.empty());
    t.pop_back();  // the page break, or the end of the last page
    text += t;
  }
  EXPECT_EQ(text, "x\r" + line + "\ry\r");
}

}  // namespace
}  // namespace geos::prosin
