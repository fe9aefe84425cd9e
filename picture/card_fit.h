// A true-colour picture fitted to GEOS cards: every card of 8 x 8 pixels
// holds one colour for its set pixels and one for its clear pixels, both of
// the Commodore 64's sixteen (the C64 palette record). Each card keeps the
// pair that loses least, each pixel the nearer of the two, or with
// dithering the ordered pattern between them. Encoding the cards is the
// encoders' (paint_encoder.h, scrap_encoder.h).
#pragma once

#include <cstdint>
#include <vector>

#include "picture/rgb_picture.h"

namespace geos {

// Cards line by line: the bitmap byte of card c in line y at y * cards + c
// (most significant bit leftmost, a set bit takes the high nibble's
// colour), and the colour of card c in card row r at r * cards + c.
struct CardPicture {
  int cards = 0;
  int lines = 0;
  std::vector<uint8_t> bitmap;
  std::vector<uint8_t> colours;

  int CardRows() const { return (lines + 7) / 8; }
};

struct FitOptions {
  bool dither = false;      // /D: ordered dithering between a card's two colours
  bool twoColours = false;  // /M: black on white in every card
};

// The picture at the top left of an area `cards` wide and `lines` high;
// the area beyond it is white paper with black ink.
CardPicture FitCards(const RgbPicture& picture, int cards, int lines, FitOptions options);

// The colour byte of white paper with black ink, geoPaint's own.
inline constexpr uint8_t kPaperColour = 0x01;

}  // namespace geos
