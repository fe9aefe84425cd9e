#include "picture/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace geos {
namespace {

// The scaling as it was first written, the whole picture averaged across
// into sums and then down, rounded by std::lround: the line-by-line scaler
// must give the same bytes.
RgbPicture ScaledWhole(const RgbPicture& picture, int width, int height) {
  struct Cover {
    int first = 0;
    std::vector<double> weights;
  };
  auto covers = [](int from, int to) {
    std::vector<Cover> out(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
      const double start = i * step, end = (i + 1) * step;
      Cover& c = out[static_cast<std::size_t>(i)];
      c.first = static_cast<int>(std::floor(start));
      for (int j = c.first; j < from && j < end; ++j) {
        const double share = std::min<double>(j + 1, end) - std::max<double>(j, start);
        if (share > 0) c.weights.push_back(share / step);
      }
    }
    return out;
  };
  auto channel = [](double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  };
  const std::vector<Cover> across = covers(picture.width, width);
  const std::vector<Cover> down = covers(picture.height, height);
  std::vector<double> wide(static_cast<std::size_t>(width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < width; ++x) {
      const Cover& c = across[static_cast<std::size_t>(x)];
      double r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < c.weights.size(); ++k) {
        const Rgb& p = picture.At(c.first + static_cast<int>(k), y);
        r += p.red * c.weights[k];
        g += p.green * c.weights[k];
        b += p.blue * c.weights[k];
      }
      double* out = &wide[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = r, out[1] = g, out[2] = b;
    }
  RgbPicture out{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const Cover& c = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      double r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < c.weights.size(); ++k) {
        const double* in = &wide[((c.first + k) * width + x) * 3];
        r += in[0] * c.weights[k];
        g += in[1] * c.weights[k];
        b += in[2] * c.weights[k];
      }
      out.pixels[static_cast<std::size_t>(y) * width + x] = {channel(r), channel(g), channel(b)};
    }
  }
  return out;
}

TEST(Scale, LineByLineEqualsTheWholePictureAtOnce) {
  struct Case {
    int width, height, toWidth, toHeight;
  };
  // Even and odd ratios, ones where a new line covers three old lines or
  // parts of two, a single line or column, the size kept.
  const Case cases[] = {{640, 400, 320, 200}, {640, 400, 480, 300}, {333, 217, 100, 71},
                        {97, 61, 96, 60},     {50, 300, 7, 41},     {1, 40, 1, 3},
                        {40, 1, 3, 1},        {64, 64, 64, 64},     {255, 129, 254, 2}};
  for (const Case& c : cases) {
    RgbPicture picture{c.width, c.height, {}};
    uint32_t seed = 7;
    for (int i = 0; i < c.width * c.height; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Noise with runs of full white and black, where rounding ends at 0
      // and 255.
      const uint8_t v = (i / 5) % 3 == 0 ? 255 : (i / 7) % 4 == 0 ? 0 : seed >> 24;
      picture.pixels.push_back(
          {v, static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(255 - v)});
    }
    const RgbPicture want = ScaledWhole(picture, c.toWidth, c.toHeight);
    const RgbPicture got = ScalePictureDown(picture, c.toWidth, c.toHeight);
    ASSERT_EQ(got.width, c.toWidth);
    ASSERT_EQ(got.height, c.toHeight);
    ASSERT_EQ(got.pixels.size(), want.pixels.size());
    for (std::size_t i = 0; i < want.pixels.size(); ++i) {
      ASSERT_EQ(got.pixels[i].red, want.pixels[i].red)
          << c.width << " x " << c.height << " at " << i;
      ASSERT_EQ(got.pixels[i].green, want.pixels[i].green) << c.width << " at " << i;
      ASSERT_EQ(got.pixels[i].blue, want.pixels[i].blue) << c.width << " at " << i;
    }
    // Fed by hand, line by line, the same again.
    DownScaler scaler(c.width, c.height, c.toWidth, c.toHeight);
    for (int y = 0; y < c.height; ++y) scaler.AddLine(&picture.At(0, y));
    const RgbPicture fed = scaler.Take();
    for (std::size_t i = 0; i < want.pixels.size(); ++i)
      ASSERT_EQ(fed.pixels[i].red, want.pixels[i].red) << c.width << " at " << i;
  }
  // Halves round away from zero: two pixels into one.
  const uint8_t pairs[][3] = {{0, 1, 1}, {1, 2, 2}, {254, 255, 255}, {0, 0, 0}, {255, 255, 255}};
  for (const auto& p : pairs) {
    const RgbPicture two{2, 1, {{p[0], p[0], p[0]}, {p[1], p[1], p[1]}}};
    EXPECT_EQ(ScalePictureDown(two, 1, 1).pixels[0].red, p[2]) << int{p[0]} << " " << int{p[1]};
  }
}

}  // namespace
}  // namespace geos
