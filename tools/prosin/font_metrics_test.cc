#include "tools/prosin/font_metrics.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace geos::prosin
