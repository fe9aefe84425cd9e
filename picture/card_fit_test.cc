#include "picture/card_fit.h"

#include <gtest/gtest.h>

#include <set>

namespace geos {
namespace {

constexpr Rgb kRed{0xFF, 0x00, 0x00}, kBlue{0x00, 0x00, 0xFF}, kWhite{0xFF, 0xFF, 0xFF},
    kBlack{0, 0, 0};

RgbPicture Filled(int width, int height, Rgb colour) {
  return {width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height, colour)};
}

// The colour number of a pixel of the fitted picture.
int ColourAt(const CardPicture& p, int x, int y) {
  const uint8_t colour = p.colours[static_cast<std::size_t>(y / 8) * p.cards + x / 8];
  const bool set = (p.bitmap[static_cast<std::size_t>(y) * p.cards + x / 8] >> (7 - x % 8)) & 1;
  return set ? colour >> 4 : colour & 0x0F;
}

TEST(CardFit, OneColourCardsAndPaperAroundThePicture) {
  CardPicture p = FitCards(Filled(8, 8, kRed), 2, 16, {});
  EXPECT_EQ(p.colours, (std::vector<uint8_t>{0x22, kPaperColour, kPaperColour, kPaperColour}));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(ColourAt(p, x, y), x < 8 && y < 8 ? 2 : 1) << x << y;
}

TEST(CardFit, PairThatLosesLeastAndNearerPixels) {
  // Left half nearly red, right half nearly blue: the card takes red and
  // blue, each pixel the nearer one.
  RgbPicture picture = Filled(8, 8, kRed);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) picture.pixels[y * 8 + x] = {0x10, 0x08, 0xE0};
  picture.pixels[0] = {0xF0, 0x10, 0x08};
  CardPicture p = FitCards(picture, 1, 8, {});
  std::set<int> colours{p.colours[0] >> 4, p.colours[0] & 0x0F};
  EXPECT_EQ(colours, (std::set<int>{2, 6}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(ColourAt(p, x, y), x < 4 ? 2 : 6);
}

TEST(CardFit, EveryCardOfATrueColourPictureHoldsTwoPaletteColours) {
  RgbPicture picture{64, 40, {}};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x)
      picture.pixels.push_back({uint8_t(x * 4), uint8_t(y * 6), uint8_t((x + y) * 2)});
  for (FitOptions options : {FitOptions{}, FitOptions{.dither = true}}) {
    CardPicture p = FitCards(picture, 8, 40, options);
    for (int row = 0; row < 5; ++row) {
      for (int c = 0; c < 8; ++c) {
        std::set<int> seen;
        for (int y = row * 8; y < row * 8 + 8; ++y)
          for (int x = c * 8; x < c * 8 + 8; ++x) seen.insert(ColourAt(p, x, y));
        EXPECT_LE(seen.size(), 2u);
      }
    }
  }
}

TEST(CardFit, TwoColoursAndDithering) {
  // Mid grey: black or white pixel by pixel without dithering, and an
  // even mix of both with it.
  RgbPicture grey = Filled(8, 8, {0x80, 0x80, 0x80});
  CardPicture plain = FitCards(grey, 1, 8, {.twoColours = true});
  EXPECT_EQ(plain.colours[0], 0x01);
  CardPicture dithered = FitCards(grey, 1, 8, {.dither = true, .twoColours = true});
  int set = 0;
  for (uint8_t b : dithered.bitmap)
    for (int bit = 0; bit < 8; ++bit) set += (b >> bit) & 1;
  EXPECT_EQ(dithered.colours[0], 0x01);
  EXPECT_NEAR(set, 32, 2);
  // A picture in palette colours stays as it is, dithered or not.
  RgbPicture exact = Filled(8, 8, kWhite);
  for (int i = 0; i < 64; i += 3) exact.pixels[i] = kBlack;
  for (FitOptions options : {FitOptions{}, FitOptions{.dither = true}}) {
    CardPicture p = FitCards(exact, 1, 8, options);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(ColourAt(p, i % 8, i / 8), i % 3 == 0 ? 0 : 1);
  }
}

}  // namespace
}  // namespace geos
