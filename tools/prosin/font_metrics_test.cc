#include "tools/prosin/font_metrics.h"

#include <gtest/gtest.h>

#include "cvt/reader.h"
#include "tests/support/font_builder.h"
#include "tools/common/clean_slate_test.h"

namespace geos::prosin {
namespace {

TEST(BswNine, WidthsOfTheSystemFont) {
  const FontMetrics bsw = BswNine();
  EXPECT_EQ(bsw.id, 0);
  EXPECT_EQ(bsw.pointSize, 9);
  EXPECT_EQ(bsw.height, 9);
  EXPECT_EQ(bsw.baseline, 6);
  EXPECT_EQ(bsw.FontWord(), 9);
  struct Case {
    char c;
    int width;
  };
  for (const Case& k : {Case{' ', 5}, Case{'!', 2}, Case{'i', 2}, Case{'m', 8}, Case{'W', 8},
                        Case{'0', 5}, Case{'z', 6}, Case{'~', 6}, Case{'A', 6}, Case{'e', 5}}) {
    SCOPED_TRACE(std::string(1, k.c));
    EXPECT_EQ(bsw.Width(static_cast<uint8_t>(k.c), 0), k.width);
  }
}

TEST(BswNine, StylesWidenAsGeosDrawsThem) {
  const FontMetrics bsw = BswNine();
  struct Case {
    uint8_t style;
    int width;
    int lineHeight;
  };
  for (const Case& k : {Case{0, 8, 10}, Case{kStyleBold, 9, 10}, Case{kStyleOutline, 10, 12},
                        Case{kStyleBold | kStyleOutline, 11, 12}, Case{kStyleItalic, 8, 10},
                        Case{kStyleUnderline, 8, 10}}) {
    SCOPED_TRACE(k.style);
    EXPECT_EQ(bsw.Width('W', k.style), k.width);
    EXPECT_EQ(bsw.LineHeight(k.style), k.lineHeight);
  }
  EXPECT_EQ(bsw.Width(9, 0), 0);
  EXPECT_EQ(bsw.Width(127, kStyleBold), 0);
}

class FontFileTest : public test::CleanSlateTest {
 protected:
  FontMetricsOrError Read(const test::FontBuilder& font, int size) {
    ConvertedFile file("FONT.CVT", font.Build());
    return ReadFontMetrics(file, size);
  }
};

TEST_F(FontFileTest, TakesIdHeightsAndWidthsOfTheSizeAsked) {
  test::FontBuilder font;
  font.Name("ROMA").Id(42).Size(9, 6, 5).Size(12, 9, 7).Width(12, 'i', 3).Width(12, 'W', 11);
  const FontMetricsOrError got = Read(font, 12);
  ASSERT_TRUE(std::holds_alternative<FontMetrics>(got)) << std::get<std::string>(got);
  const FontMetrics& m = std::get<FontMetrics>(got);
  EXPECT_EQ(m.id, 42);
  EXPECT_EQ(m.pointSize, 12);
  EXPECT_EQ(m.height, 12);
  EXPECT_EQ(m.lineHeight, 13);
  EXPECT_EQ(m.baseline, 9);
  EXPECT_EQ(m.FontWord(), (42 << 6) | 12);
  EXPECT_EQ(m.Width('i', 0), 3);
  EXPECT_EQ(m.Width('W', 0), 11);
  EXPECT_EQ(m.Width('W', kStyleBold), 12);
  EXPECT_EQ(m.Width('a', 0), 7);
  const FontMetrics nine = std::get<FontMetrics>(Read(font, 9));
  EXPECT_EQ(nine.height, 9);
  EXPECT_EQ(nine.Width('W', 0), 5);
}

TEST_F(FontFileTest, AnEmptyGlyphTakesNoRoom) {
  const FontMetricsOrError got = Read(test::FontBuilder().Size(10, 7, 4).Width(10, 'x', 0), 10);
  ASSERT_TRUE(std::holds_alternative<FontMetrics>(got)) << std::get<std::string>(got);
  EXPECT_EQ(std::get<FontMetrics>(got).Width('x', 0), 0);
  EXPECT_EQ(std::get<FontMetrics>(got).Width('y', 0), 4);
}

TEST_F(FontFileTest, AMegaFontIsOneSize) {
  test::FontBuilder font;
  font.Name("BIG").Mega(48, 38, 9).MegaGlyph('W', {"##############"});
  ConvertedFile file("FONT.CVT", font.Build());
  EXPECT_EQ(FontSizesOf(file), std::vector<int>{48});
  const FontMetricsOrError got = ReadFontMetrics(file, 48);
  ASSERT_TRUE(std::holds_alternative<FontMetrics>(got)) << std::get<std::string>(got);
  const FontMetrics& m = std::get<FontMetrics>(got);
  EXPECT_EQ(m.height, 48);
  EXPECT_EQ(m.baseline, 38);
  EXPECT_EQ(m.Width('W', 0), 14);
  EXPECT_EQ(m.Width('a', 0), 9);
  EXPECT_EQ(m.Width('~', 0), 9);
}

TEST_F(FontFileTest, RefusesWhatGeoWriteCannotUse) {
  struct Case {
    const char* what;
    test::FontBuilder font;
    int size;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a size the font lacks", test::FontBuilder().Name("ROMA").Size(9, 6).Size(12, 9), 14,
       "font ROMA has no size 14 [its sizes: 9, 12]"},
      {"no sizes at all", test::FontBuilder().Name("ROMA"), 9, "font ROMA has no sizes"},
      {"a size too large for the escape", test::FontBuilder().Name("ROMA").Size(64, 50), 64,
       "font size too large for geoWrite [64; at most 63]"},
      {"an ID too large for the escape", test::FontBuilder().Name("ROMA").Id(1024).Size(9, 6), 9,
       "font ID too large for geoWrite [1024; at most 1023]"},
      {"a damaged size", test::FontBuilder().Size(9, 6).HeaderByte(9, 3, 8), 9,
       "font 9 is in wrong chain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FontMetricsOrError got = Read(c.font, c.size);
    ASSERT_TRUE(std::holds_alternative<std::string>(got));
    EXPECT_EQ(std::get<std::string>(got), c.message);
  }
}

TEST_F(FontFileTest, RefusesAFileThatIsNoFont) {
  test::CvtBuilder cvt = test::FontBuilder().Name("ROMA").Size(9, 6).Cvt();
  cvt.GeosType(7);
  ConvertedFile file("FONT.CVT", cvt.Build());
  const FontMetricsOrError got = ReadFontMetrics(file, 9);
  ASSERT_TRUE(std::holds_alternative<std::string>(got));
  EXPECT_EQ(std::get<std::string>(got), "not a font ROMA");
}

}  // namespace
}  // namespace geos::prosin
