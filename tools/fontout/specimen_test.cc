#include "tools/fontout/specimen.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "host/files.h"
#include "host/png_encoder.h"
#include "tests/support/font_builder.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/fontout/fontout.h"

namespace geos {
namespace {

// Every pixel is set, so the ink in a drawn picture shows exactly which box each glyph was given.
// The height doubles as the point size and so appears in the label.
FontStrike StrikeOfWidths(const std::vector<std::pair<int, int>>& codeWidths, int height = 2) {
  FontStrike s;
  s.size = height;
  s.height = height;
  for (const auto& [code, width] : codeWidths) {
    StrikeGlyph g{static_cast<uint8_t>(code), width,
                  std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 1)};
    s.glyphs.push_back(g);
  }
  return s;
}

std::vector<std::vector<int>> CodesOfRows(const FontStrike& s) {
  std::vector<std::vector<int>> rows;
  for (const SpecimenRow& row : SpecimenRows(s)) {
    rows.emplace_back();
    for (const StrikeGlyph* g : row.glyphs) rows.back().push_back(g->code);
  }
  return rows;
}

TEST(SpecimenTest, RowsHoldThirtyTwoCodesAndWrapWhenTooWide) {
  struct Case {
    const char* what;
    FontStrike size;
    std::vector<std::vector<int>> rows;
  };
  // 600 + 424 is the full 1024, so code 67 wraps although it belongs to the same 32 codes. A glyph
  // of 2000 is wider than any row and stands alone, and a range of codes without characters leaves
  // no empty row.
  const Case cases[] = {
      {"by code", StrikeOfWidths({{32, 3}, {63, 3}, {64, 3}, {126, 3}}), {{32, 63}, {64}, {126}}},
      {"a missing row", StrikeOfWidths({{33, 3}, {100, 3}}), {{33}, {100}}},
      {"too wide", StrikeOfWidths({{65, 600}, {66, 424}, {67, 1}}), {{65, 66}, {67}}},
      {"wider than a row", StrikeOfWidths({{65, 2000}, {66, 1}}), {{65}, {66}}},
      {"empty", StrikeOfWidths({}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOfRows(c.size), c.rows) << c.what;
}

TEST(SpecimenTest, LayoutOfOneSize) {
  // Label "F 2" is 24 pixels; the rows 5 + 1 and 4 pixels.
  Specimen s = DrawSpecimen("F", {StrikeOfWidths({{'A', 5}, {'B', 1}, {'a', 4}})});
  EXPECT_EQ(s.width, 8 + 24 + 8);
  EXPECT_EQ(s.height, 8 + 8 + 4 + 2 + 2 + 2 + 8);
  auto inkRow = [&](int y) {
    std::string row;
    for (int x = 8; x < 16; ++x) row += s.Ink(x, y) ? '#' : '.';
    return row;
  };
  EXPECT_EQ(inkRow(7), "........");   // the margin
  EXPECT_EQ(inkRow(20), "######..");  // A and B
  EXPECT_EQ(inkRow(22), "........");  // the gap between rows
  EXPECT_EQ(inkRow(24), "####....");  // a
}

TEST(SpecimenTest, PictureIsCutAtTheWidestLine) {
  // 70000 pixels and two margins exceed 65535, so the glyph runs through the right margin to the
  // last column.
  Specimen s = DrawSpecimen("F", {StrikeOfWidths({{'A', 70000}}, 1)});
  EXPECT_EQ(s.width, specimen::kMaxWidth);
  EXPECT_TRUE(s.Ink(specimen::kMaxWidth - 1, 20));
}

TEST(SpecimenTest, SizeHoldsEveryPixelOfTheSizes) {
  std::vector<FontStrike> sizes = {StrikeOfWidths({{'A', 3000}, {'B', 5}}, 10),
                                   StrikeOfWidths({{'a', 7}}, 30)};
  SpecimenSize size = SizeOfSpecimen("F", sizes);
  EXPECT_EQ(size.width, 8 + 3000 + 8);
  // 'B' does not fit beside 3000 pixels and gets a second row, which brings the first size to 12 +
  // 10 + 2 + 10 lines.
  EXPECT_EQ(size.height, 8 + (12 + 10 + 2 + 10) + 12 + (12 + 30) + 8);
  long pixels = 0;
  for (const FontStrike& s : sizes) {
    for (const StrikeGlyph& g : s.glyphs) pixels += static_cast<long>(g.width) * s.height;
  }
  EXPECT_GE(size.Pixels(), pixels);
}

class SpecimenFileTest : public test::CleanSlateTest {
 protected:
  // The library name is set outside the fixture, so the missing one must not carry over into later
  // tests.
  void TearDown() override {
    UsePngLibrary("");
    CleanSlateTest::TearDown();
  }
};

TEST_F(SpecimenFileTest, FailuresOfThePictureEndTheRun) {
  test::TempDir dir;
  test::FontBuilder().Size(9, 6).Write(dir / "f.cvt");
  InjectFileFault(FileOp::kCreate, EACCES);
  EXPECT_EQ(InFrame([&] { RunFontout({dir / "f", dir / "f.png"}); }), kExitFatal);
  // No usage line follows, unlike with a text output, because ConvertFont clears it before the
  // export starts.
  EXPECT_EQ(out, "FATAL: unable to open output\n");
  // Otherwise the second run could stop at the create fault and not show the missing library.
  ClearFileFaults();
  UsePngLibrary("libgeos-no-such-png.so");
  int code = InFrame([&] { RunFontout({dir / "f", dir / "f.png"}); });
  EXPECT_EQ(code, kExitFatal);
  // Only the start and the word "png" are compared, since the rest of the message may depend on
  // the system.
  EXPECT_EQ(out.substr(0, 7), "FATAL: ");
  EXPECT_NE(out.find("png"), std::string::npos) << out;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"f.cvt"}));
}

TEST_F(SpecimenFileTest, FontTooLargeForAPictureIsRefused) {
  // Every size a single character of 65535 columns, which the header allows
  // when the bit stream is short: 127 rows of them would be 1 GB of pixels.
  test::TempDir dir;
  test::FontBuilder font;
  for (int n = 60; n <= 126; ++n) {
    // The index stretches '~' to 65441 columns while a stride of 12 bytes keeps the stream check
    // content. Size 60 alone then needs 65457 by 274 pixels, already more than the 16777216
    // allowed.
    font.Size(n, 0, 1).BytesPerLine(n, 12).IndexWord(n, 127, 65535);
  }
  font.Write(dir / "f.cvt");
  EXPECT_EQ(InFrame([&] { RunFontout({dir / "f", dir / "f.png"}); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: specimen too large\n");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"f.cvt"}));
}

}  // namespace
}  // namespace geos
