#include "picture/card_fit.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace geos {
namespace {

constexpr int kColours = 16;
constexpr uint8_t kBlack = 0, kWhite = 1;
constexpr Rgb kPaper = {255, 255, 255};

uint32_t Distance(const Rgb& a, const Rgb& b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Brightness in the weights of the eye, to tell ink from paper.
int Brightness(const Rgb& c) { return 299 * c.red + 587 * c.green + 114 * c.blue; }

// The 8 x 8 Bayer matrix, thresholds 0..63: cards are 8 x 8, so the
// pattern stands the same in every card.
// clang-format off
constexpr uint8_t kBayer[8][8] = {
    { 0, 32,  8, 40,  2, 34, 10, 42}, {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44,  4, 36, 14, 46,  6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    { 3, 35, 11, 43,  1, 33,  9, 41}, {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47,  7, 39, 13, 45,  5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
// clang-format on

struct Card {
  std::array<Rgb, 64> pixels;
  int count = 0;  // pixels of the card inside the area (a last card row may be short)
};

// The pair of colours that loses least: the smallest sum over the card's
// pixels of the squared distance to the nearer of the two. A pair of one
// colour twice comes first, so a card of one colour keeps it as both.
// Distances past the pixels of a short card are 0, so that every sum runs
// over 64 of them, as the processor's eight-lane instructions take them.
using Distances = std::array<uint32_t, 64>;
inline __attribute__((always_inline)) std::pair<int, int> BestPairOf(
    const Card& card, const std::array<Rgb, 16>& palette) {
  // The pixels' channels side by side, so that a colour's 64 distances
  // are one pass of the lanes.
  std::array<int32_t, 64> red{}, green{}, blue{}, inside{};
  for (int p = 0; p < card.count; ++p) {
    red[p] = card.pixels[p].red;
    green[p] = card.pixels[p].green;
    blue[p] = card.pixels[p].blue;
    inside[p] = -1;
  }
  std::array<Distances, kColours> d;
  for (int c = 0; c < kColours; ++c) {
    const int32_t r = palette[c].red, g = palette[c].green, b = palette[c].blue;
    for (int p = 0; p < 64; ++p) {
      const int32_t dr = red[p] - r, dg = green[p] - g, db = blue[p] - b;
      d[c][p] = static_cast<uint32_t>((dr * dr + dg * dg + db * db) & inside[p]);
    }
  }
  uint64_t best = UINT64_MAX;
  std::pair<int, int> pair{kWhite, kWhite};
  for (int a = 0; a < kColours; ++a) {
    uint32_t loss = 0;
    for (int p = 0; p < 64; ++p) loss += d[a][p];
    if (loss < best) best = loss, pair = {a, a};
  }
  for (int a = 0; a < kColours; ++a) {
    for (int b = a + 1; b < kColours; ++b) {
      uint32_t loss = 0;
      for (int p = 0; p < 64; ++p) loss += std::min(d[a][p], d[b][p]);
      if (loss < best) best = loss, pair = {a, b};
    }
  }
  return pair;
}

std::pair<int, int> BestPairPlain(const Card& card, const std::array<Rgb, 16>& palette) {
  return BestPairOf(card, palette);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GEOS_CARD_FIT_AVX2 1
__attribute__((target("avx2"))) std::pair<int, int> BestPairAvx2(
    const Card& card, const std::array<Rgb, 16>& palette) {
  return BestPairOf(card, palette);
}
#endif

// The search takes 120 sums a card: in eight lanes where the processor
// has them (chosen once: the processor is the process's).
std::pair<int, int> BestPair(const Card& card, const std::array<Rgb, 16>& palette) {
#ifdef GEOS_CARD_FIT_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return BestPairAvx2(card, palette);
#endif
  return BestPairPlain(card, palette);
}

// Which colour of the pair is ink (set pixels) and which paper. The colour
// byte of the card before is kept where it holds the pair, or the one
// colour of a card of one colour, so that runs of equal bytes go on;
// otherwise a colour it had keeps its part, and else the darker colour is
// the ink.
std::pair<int, int> Arrange(int a, int b, uint8_t previous, const std::array<Rgb, 16>& palette) {
  const int ink = previous >> 4, paper = previous & 0x0F;
  if (a == b) {
    if (a == ink || a == paper) return {ink, paper};
    return {a, a};
  }
  if ((a == ink && b == paper) || (a == paper && b == ink)) return {ink, paper};
  if (a == paper || b == ink) return {b, a};
  if (b == paper || a == ink) return {a, b};
  return Brightness(palette[b]) < Brightness(palette[a]) ? std::pair{b, a} : std::pair{a, b};
}

}  // namespace

CardPicture FitCards(const RgbPicture& picture, int cards, int lines, FitOptions options) {
  const std::array<Rgb, 16>& palette = PaletteRecord(kC64Palette).colours;
  CardPicture out;
  out.cards = cards;
  out.lines = lines;
  out.bitmap.assign(static_cast<std::size_t>(cards) * lines, 0);
  out.colours.assign(static_cast<std::size_t>(cards) * out.CardRows(), kPaperColour);
  Card card;
  uint8_t previous = kPaperColour;
  for (int row = 0; row < out.CardRows(); ++row) {
    const int top = row * 8;
    const int height = std::min(8, lines - top);
    for (int c = 0; c < cards; ++c) {
      if (c * 8 >= picture.width || top >= picture.height) {
        // Beyond the picture: paper, as the page holds it (already there).
        previous = kPaperColour;
        continue;
      }
      card.count = 0;
      for (int l = 0; l < height; ++l) {
        for (int b = 0; b < 8; ++b) {
          const int x = c * 8 + b, y = top + l;
          card.pixels[card.count++] =
              x < picture.width && y < picture.height ? picture.At(x, y) : kPaper;
        }
      }
      auto [a, b] =
          options.twoColours ? std::pair<int, int>{kBlack, kWhite} : BestPair(card, palette);
      auto [ink, paper] = Arrange(a, b, previous, palette);
      uint8_t* colour = &out.colours[static_cast<std::size_t>(row) * cards + c];
      *colour = previous = static_cast<uint8_t>(ink << 4 | paper);
      uint8_t* lines = &out.bitmap[static_cast<std::size_t>(top) * cards + c];
      auto line = [&](int l) -> uint8_t& { return lines[static_cast<std::size_t>(l) * cards]; };
      // The card to the left, whose bytes come right before this card's in
      // a compacted bitmap's lines: equal bytes there make runs.
      auto left = [&](int l) -> uint8_t {
        if (c == 0) return 0;
        return lines[static_cast<std::ptrdiff_t>(l) * cards - 1];
      };
      if (ink == paper || a == b) {
        // One colour: every bit set when it is the ink of a colour byte kept
        // from the card before, clear when it is the paper; with a colour
        // of its own for both, the bits do not count and go as the card to
        // the left has them.
        for (int l = 0; l < height; ++l) line(l) = ink == paper ? left(l) : a == ink ? 0xFF : 0x00;
        continue;
      }
      const Rgb& i = palette[ink];
      const Rgb& p = palette[paper];
      // With dithering, where the pixel lies between paper (0) and ink (64).
      const int dr = i.red - p.red, dg = i.green - p.green, db = i.blue - p.blue;
      const int64_t span = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
      for (int l = 0; l < height; ++l) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const Rgb& px = card.pixels[l * 8 + bit];
          bool set;
          if (options.dither) {
            const int64_t along = int64_t{px.red - p.red} * dr + int64_t{px.green - p.green} * dg +
                                  int64_t{px.blue - p.blue} * db;
            set = along * 64 > int64_t{kBayer[l][bit]} * span + span / 2;
          } else {
            set = Distance(px, i) < Distance(px, p);
          }
          if (set) byte |= static_cast<uint8_t>(0x80 >> bit);
        }
        line(l) = byte;
      }
      // Ink and paper change places, the bits turned over, when the bytes
      // then match more of the card to the left: the same pixels.
      if (c > 0) {
        int same = 0, turned = 0;
        for (int l = 0; l < height; ++l) {
          same += line(l) == left(l);
          turned += static_cast<uint8_t>(~line(l)) == left(l);
        }
        if (turned > same) {
          for (int l = 0; l < height; ++l) line(l) = static_cast<uint8_t>(~line(l));
          std::swap(ink, paper);
          *colour = previous = static_cast<uint8_t>(ink << 4 | paper);
        }
      }
    }
  }
  return out;
}

}  // namespace geos
