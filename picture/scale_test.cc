#include "picture/scale.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(Scale, FittedSizesKeepTheAspect) {
  struct Case {
    int width, height, mostWidth, mostHeight;
    PictureSize size;
  };
  const Case cases[] = {
      {1280, 100, 640, 720, {640, 50}}, {100, 1440, 640, 720, {50, 720}},
      {320, 200, 320, 200, {320, 200}}, {10000, 1, 320, 200, {320, 1}},
      {50, 50, 640, 720, {50, 50}},
  };
  for (const Case& c : cases) {
    PictureSize s = FittedSize(c.width, c.height, c.mostWidth, c.mostHeight);
    EXPECT_EQ(s.width, c.size.width) << c.width << " x " << c.height;
    EXPECT_EQ(s.height, c.size.height) << c.width << " x " << c.height;
  }
}

TEST(Scale, AreaAveragingAndCutting) {
  // Columns black and white: halved, every pixel is the mean of two.
  RgbPicture stripes{4, 2, {}};
  for (int i = 0; i < 8; ++i) {
    const uint8_t v = i % 2 ? 255 : 0;
    stripes.pixels.push_back({v, v, v});
  }
  RgbPicture half = ScalePictureDown(stripes, 2, 1);
  ASSERT_EQ(half.pixels.size(), 2u);
  for (const Rgb& p : half.pixels) EXPECT_EQ(p.red, 128);
  // Three into two: the middle pixel counts half in each.
  RgbPicture three{3, 1, {{0, 0, 0}, {90, 90, 90}, {180, 180, 180}}};
  RgbPicture two = ScalePictureDown(three, 2, 1);
  EXPECT_EQ(two.pixels[0].red, 30);
  EXPECT_EQ(two.pixels[1].red, 150);
  RgbPicture cut = CutPicture(three, 2, 5);
  EXPECT_EQ(cut.width, 2);
  EXPECT_EQ(cut.height, 1);
  EXPECT_EQ(cut.pixels[1].red, 90);
}

}  // namespace
}  // namespace geos
