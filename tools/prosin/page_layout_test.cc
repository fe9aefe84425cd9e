#include "tools/prosin/page_layout.h"

#include "tools/prosin/text_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace geos::prosin {
namespace {

Piece TextPiece(std::string text, uint8_t bits = 0) {
  return {.kind = Piece::Kind::kText, .style = {.styleBits = bits}, .text = std::move(text)};
}

// The page's bytes after its ruler escape (27 bytes) and first font escape.
std::string Body(const std::vector<uint8_t>& page) {
  EXPECT_GE(page.size(), 31u);
  return std::string(page.begin() + 31, page.end());
}

TEST(PageLayoutTest, StylesAndPicturesAsGeoWriteEscapes) {
  Document d;
  d.paragraphs.push_back({.ruler = {}, .pieces = {TextPiece("a"), TextPiece("b", kStyleBold)}});
  d.paragraphs.push_back({.ruler = {}, .pieces = {{.kind = Piece::Kind::kPicture, .picture = 0}}});
  d.pictures.push_back({.widthCards = 3, .height = 300, .chain = {3, 44, 1}});
  const PagedDocument paged = LayOutPages(d);
  ASSERT_EQ(paged.pages.size(), 1u);
  // A picture keeps the style: no font escape before it.
  const std::string want = std::string(
                               "a\x17\x09\x00\x40"
                               "b\r",
                               7) +
                           std::string("\x10\x03\x2c\x01\x40\r\x00", 7);
  EXPECT_EQ(Body(paged.pages[0]), want);
  ASSERT_EQ(paged.pictures.size(), 1u);
  EXPECT_EQ(paged.pictures[0], (std::vector<uint8_t>{3, 44, 1}));
}

// Words wrap after their last space by BSW 9's widths, so a ruler two
// words wide takes two a line; a paragraph longer than the page goes on on
// the next page without a paragraph end, in the style its text has there.
TEST(PageLayoutTest, WordsWrapByTheirWidthsAndParagraphsFlowOverPages) {
  const FontMetrics bsw = BswNine();
  const int word = 4 * bsw.Width('i', 0) + bsw.Width(' ', 0);
  Ruler narrow;
  narrow.right = static_cast<uint16_t>(2 * word - 1);  // two words a line
  narrow.tabs.clear();
  const int lines = kPageTextHeight / kBswLineHeight;
  std::string text;
  for (int i = 0; i < 2 * lines + 2; ++i) text += "iiii ";
  Document d;
  d.paragraphs.push_back({.ruler = narrow, .pieces = {TextPiece(text, kStyleItalic)}});
  const PagedDocument paged = LayOutPages(d);
  ASSERT_EQ(paged.pages.size(), 2u);
  std::string first(2 * lines * 5, ' ');
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = i % 5 == 4 ? ' ' : 'i';
  EXPECT_EQ(Body(paged.pages[0]), first + "\f");
  EXPECT_EQ(Body(paged.pages[1]), std::string("iiii iiii \r") + '\0');
  EXPECT_EQ(paged.pages[1][30], kStyleItalic);
}

TEST(PageLayoutTest, AWordWiderThanTheLineIsCut) {
  Ruler narrow;
  narrow.right = 9;  // BSW 9's "w" is 8 dots: one a line
  Document d;
  d.paragraphs.push_back({.ruler = narrow, .pieces = {TextPiece(std::string(100, 'w'))}});
  EXPECT_EQ(LayOutPages(d).pages.size(), 2u);
}

// The layout breaks lines where LineBreaks says geoWrite does: 75 copies
// of a paragraph of n lines fill n pages of 752 dots (75 lines of BSW 9).
TEST(PageLayoutTest, LinesBreakWhereLineBreaksSays) {
  Ruler narrow;
  narrow.right = 99;
  narrow.tabs = {30, 60};
  const std::string cases[] = {
      "short",
      "words that wrap over the margin of a narrow ruler",
      "a space hangs past the margin         and more",
      "\ttabs\tbreak\tlines\ttoo\tin\tthe\tnarrow\truler",
      std::string(60, 'w'),
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b",
  };
  for (const std::string& text : cases) {
    const std::size_t lines = LineBreaks(text, narrow, BswNine()).size() + 1;
    Document d;
    for (int i = 0; i < 75; ++i)
      d.paragraphs.push_back({.ruler = narrow, .pieces = {TextPiece(text)}});
    EXPECT_EQ(LayOutPages(d).pages.size(), lines) << text;
  }
}

}  // namespace
}  // namespace geos::prosin
