#include "tools/fontout/font_picture.h"

#include <gtest/gtest.h>

#include "cvt/font_size.h"
#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/capture.h"
#include "tests/support/font_builder.h"
#include "tools/common/clean_slate_test.h"
#include "tools/fontout/font_output.h"

namespace geos {
namespace {

using test::FontBuilder;

// Strings rather than characters, so that joining them to a literal such as "|" with +
// concatenates instead of moving a pointer.
const std::string kSet = "\xB2";
const std::string kDot = "\xF9";

class FontPictureTest : public test::CleanSlateTest {
 protected:
  void SetUp() override {
    CleanSlateTest::SetUp();
    ASSERT_TRUE(output.OpenFontOutput(""));
  }
  void TearDown() override {
    output.CloseFontOutput();
    CleanSlateTest::TearDown();
  }
  // Opens the font and loads its first size.
  void Load(const FontBuilder& font) {
    ConvertedFile file("FONT.CVT", font.Build());
    FontSizes sizes(file);
    uint8_t n = 0;
    ASSERT_TRUE(sizes.LoadNextSize(n)) << sizes.Fault();
    size_ = StrikeOfLoadedSize(sizes);
  }
  FontOutput output;
  FontDrawing drawing{output};
  FontStrike size_;  // the size loaded last
  std::string Written() {
    output.FlushFontOutput();
    return out;
  }
};

TEST_F(FontPictureTest, CellCharacters) {
  struct Case {
    bool set, edgeRow, edgeColumn;
    char cell;
  };
  const Case cases[] = {
      {true, false, false, '\xB2'}, {true, true, true, '\xB2'}, {false, false, false, '\xF9'},
      {false, true, false, '-'},    {false, false, true, '|'},  {false, true, true, '+'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellCharacter(c.set, c.edgeRow, c.edgeColumn), c.cell)
        << c.set << c.edgeRow << c.edgeColumn;
  }
}

TEST_F(FontPictureTest, BoxMarksTopBaseLineAndBottomRows) {
  // Size 9, base line 6, a 3-pixel character with a set pixel in the middle
  // of row 3 and one on the base line.
  Load(
      FontBuilder().Size(9, 6, 3).Glyph(9, 'A', {"...", "...", "...", ".#.", "...", "...", "#.."}));
  drawing.DrawGlyph(size_, 'A');
  const std::string expected[] = {
      "+-+ ",
      "|" + kDot + "| ",
      "|" + kDot + "| ",
      "|" + kSet + "| ",
      "|" + kDot + "| ",
      "|" + kDot + "| ",
      kSet + "-+ ",
      "|" + kDot + "| ",
      "+-+ ",
  };
  for (int y = 0; y < 9; ++y) EXPECT_EQ(drawing.GlyphRow(y), expected[y]) << "row " << y;
  EXPECT_EQ(drawing.GlyphRow(9), "");
  EXPECT_EQ(drawing.BandWidth(), 4);
}

TEST_F(FontPictureTest, NarrowCharactersAreAllEdgeColumns) {
  Load(FontBuilder().Size(4, 2, 2).Width(4, 'A', 1).Glyph(4, 'B', {"", "#"}));
  drawing.DrawGlyph(size_, 'A');
  drawing.DrawGlyph(size_, 'B');
  EXPECT_EQ(drawing.GlyphRow(0), "+ + ");
  EXPECT_EQ(drawing.GlyphRow(1), "| " + kSet + " ");
  EXPECT_EQ(drawing.GlyphRow(2), "+ + ");
  EXPECT_EQ(drawing.GlyphRow(3), "+ + ");
}

TEST_F(FontPictureTest, BandsStayUnderEightyColumns) {
  // 5-pixel characters take 6 columns: 13 make 78, the 14th would reach 84.
  Load(FontBuilder().Size(9, 6, 5));
  for (int c = 32; c < 32 + 13; ++c) drawing.DrawGlyph(size_, c);
  EXPECT_EQ(drawing.BandWidth(), 78);
  EXPECT_EQ(Written(), "");
  drawing.DrawGlyph(size_, 32 + 13);
  EXPECT_EQ(drawing.BandWidth(), 6);
  std::string band = Written();
  ASSERT_EQ(band.size(), 9 * 79 + 1u);
  std::string top;
  for (int i = 0; i < 13; ++i) top += "+---+ ";
  EXPECT_EQ(band.substr(0, 79), top + "\n");
  EXPECT_EQ(band.substr(band.size() - 1), "\n");
  EXPECT_EQ(drawing.GlyphRow(0), "+---+ ");
}

TEST_F(FontPictureTest, ExactlyEightyColumnsStartANewBand) {
  // 39 characters of width 1 take 78 columns; the 40th would make 80.
  Load(FontBuilder().Size(1, 0, 1));
  for (int c = 32; c < 32 + 39; ++c) drawing.DrawGlyph(size_, c);
  EXPECT_EQ(drawing.BandWidth(), 78);
  drawing.DrawGlyph(size_, 32 + 39);
  EXPECT_EQ(drawing.BandWidth(), 2);
}

TEST_F(FontPictureTest, WideCharacterGetsABandOfItsOwn) {
  FontBuilder font = FontBuilder().Size(2, 0, 2).Width(2, '!', 79).Width(2, '#', 90);
  Load(font);
  drawing.DrawGlyph(size_, ' ');
  drawing.DrawGlyph(size_, '!');  // after a narrow one: the band is written first
  drawing.DrawGlyph(size_, '"');
  drawing.DrawGlyph(size_, '#');
  drawing.FlushGlyphRows();
  std::string wide79 = "+" + std::string(77, '-') + "+ ";
  std::string wide90 = "+" + std::string(88, '-') + "+ ";
  EXPECT_EQ(Written(), "++ \n++ \n\n" + wide79 + "\n" + wide79 + "\n\n" + "++ \n++ \n\n" + wide90 +
                           "\n" + wide90 + "\n\n");
}

TEST_F(FontPictureTest, FirstCharacterAsWideAsABandFollowsAnEmptyBand) {
  // 78 columns and its blank stay under 80; 79 reach it, and the band is
  // written before the character although nothing is in it yet.
  struct Case {
    int width;
    std::string written;  // by the first character
  };
  const Case cases[] = {{78, ""}, {79, "\n\n\n"}, {85, "\n\n\n"}};
  for (const Case& c : cases) {
    out.clear();
    drawing.StartDrawing();
    Load(FontBuilder().Size(2, 0, 1).Width(2, ' ', c.width));
    drawing.DrawGlyph(size_, ' ');
    EXPECT_EQ(Written(), c.written) << c.width;
    EXPECT_EQ(drawing.BandWidth(), c.width + 1);
    EXPECT_EQ(drawing.GlyphRow(0), "+" + std::string(c.width - 2, '-') + "+ ") << c.width;
  }
}

TEST_F(FontPictureTest, RowsAreCutAtTheTextLength) {
  Load(FontBuilder().Size(1, 0, 1).Width(1, ' ', 300));
  drawing.DrawGlyph(size_, ' ');
  EXPECT_EQ(drawing.GlyphRow(0).size(), kMaxText);
  EXPECT_EQ(drawing.GlyphRow(0), "+" + std::string(kMaxText - 1, '-'));
}

TEST_F(FontPictureTest, BlockOfOneSize) {
  Load(FontBuilder().Size(1, 0, 1).Glyph(1, 'A', {"#"}).Glyph(1, '~', {"#"}));
  drawing.WriteSize("Tiny[300]", size_);
  auto band = [](int first, int last) {
    std::string row;
    for (int c = first; c <= last; ++c) row += (c == 'A' || c == '~' ? kSet : "+") + " ";
    return row + "\n\n";
  };
  EXPECT_EQ(Written(),
            "#\n# Tiny[300]  1:0\n#\n\n" + band(32, 70) + band(71, 109) + band(110, 126) + "\n");
  EXPECT_EQ(drawing.BandWidth(), 0);
}

TEST_F(FontPictureTest, SizeZeroHasNoGlyphRows) {
  Load(FontBuilder().Size(0, 0, 5));
  drawing.WriteSize("Z[1]", size_);
  // Eight bands of 13, 13, ... 4 characters, each only its closing empty line.
  EXPECT_EQ(Written(), "#\n# Z[1]  0:0\n#\n\n" + std::string(8, '\n') + "\n");
}

}  // namespace
}  // namespace geos
