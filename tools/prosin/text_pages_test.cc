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
  const int perPage = kPageTextHeight / BswNine().lineHeight;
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

Ruler RulerOf(uint16_t left, uint16_t right, uint16_t paragraph) {
  Ruler r;
  r.left = left;
  r.right = right;
  r.paragraphMargin = paragraph;
  return r;
}

TEST(TextPagesTest, LinesBreakWhereTheCharactersPassTheMargin) {
  struct Case {
    const char* what;
    std::string text;
    Ruler ruler;
    uint8_t style;
    std::vector<std::size_t> breaks;
  };
  const Ruler page;
  const Case cases[] = {
      {"narrow letters fit", std::string(320, 'i'), page, 0, {}},
      {"one narrow letter too many", std::string(321, 'i'), page, 0, {320}},
      {"wide letters", std::string(200, 'W'), page, 0, {80, 160}},
      {"bold is a dot wider", std::string(100, 'W'), page, kStyleBold, {71}},
      {"outline two dots", std::string(100, 'W'), page, kStyleOutline, {64}},
      {"at the last space that fits", "aaaa aaaa aaaa aaaa", RulerOf(0, 49, 0), 0, {10}},
      {"a space past the margin hangs", "aaaaaaaaaa bbbb", RulerOf(0, 49, 0), 0, {11}},
      {"a word longer than the line is cut",
       "ab " + std::string(12, 'a'),
       RulerOf(0, 49, 0),
       0,
       {3, 13}},
      {"the first line from the paragraph margin",
       std::string(130, 'W'),
       RulerOf(100, 639, 200),
       0,
       {55, 122}},
      {"a tab to the next stop", "a\t" + std::string(7, 'W'), RulerOf(0, 199, 0), 0, {}},
      {"the word after a tab moves", "a\t" + std::string(8, 'W'), RulerOf(0, 199, 0), 0, {2}},
      {"a tab past the last stop is a space",
       "a\t\t" + std::string(24, 'W'),
       RulerOf(0, 199, 0),
       0,
       {3}},
      {"no line end in an empty paragraph", "", page, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineBreaks(c.text, c.ruler, BswNine(), c.style), c.breaks);
  }
}

TEST(TextPagesTest, PagesTakeTheFontNamed) {
  FontMetrics font = BswNine();
  font.id = 42;
  font.pointSize = 12;
  font.lineHeight = 16;
  font.widths.fill(10);
  const PagedText paged = PagesOfText("x\n", Ruler{}, font);
  ASSERT_EQ(paged.pages.size(), 1u);
  const std::vector<uint8_t>& p = paged.pages[0];
  EXPECT_EQ(p[27], 23);
  EXPECT_EQ(p[28] | p[29] << 8, 42 << 6 | 12);
  EXPECT_EQ(p[30], 0);
  // 752 dots hold 47 lines of 16; 64 characters of 10 dots fill a line.
  std::string full, over;
  for (int i = 0; i < 47; ++i) full += std::string(64, 'a') + "\n";
  for (int i = 0; i < 47; ++i) over += std::string(65, 'a') + "\n";
  EXPECT_EQ(PagesOfText(full, Ruler{}, font).pages.size(), 1u);
  EXPECT_EQ(PagesOfText(full + "a\n", Ruler{}, font).pages.size(), 2u);
  // 94 lines of two-line paragraphs: the page ends after 47 lines, in the
  // middle of a paragraph when it falls there, as geoWrite flows text.
  EXPECT_EQ(PagesOfText(over, Ruler{}, font).pages.size(), 2u);
  EXPECT_EQ(PagesOfText(over + "a\n", Ruler{}, font).pages.size(), 3u);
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
