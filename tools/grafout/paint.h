// geoPaint strips: one chain of a geoPaint document holds 16 pixel lines of
// the 640-pixel picture, two card rows of 80 cards in geoPaint's own
// compression, then the colours of the 160 cards. This unit decodes and checks
// one loaded chain and renders it; the whole picture is driven by
// convert_paint.h.
#pragma once

#include <array>
#include <cstdint>

#include "tools/grafout/picture.h"

namespace geos::grafout {

inline constexpr int kPaintDataSize = 3585;
inline constexpr int kPaintBitmapSize = 1280;  // 2 card rows x 80 cards x 8 lines
inline constexpr int kPaintGapSize = 8;        // zero bytes between bitmap and colours
inline constexpr int kPaintColourOffset = kPaintBitmapSize + kPaintGapSize;
inline constexpr int kPaintCards = 80;
inline constexpr int kPaintStripSize = kPaintColourOffset + 2 * kPaintCards;  // 1448
inline constexpr int kPaintLimit = 2560;  // four card rows' worth
inline constexpr int kPaintWidth = 640;
inline constexpr int kStripLines = 16;

struct PaintStrip {
  uint16_t count = 0;
  // Bitmap card by card (line l of card c in card row r at r*640 + c*8 + l),
  // the gap, then one colour per card (card c of row r at 1288 + r*80 + c).
  std::array<uint8_t, kPaintDataSize> data{};
  bool Complete() const { return count == kPaintStripSize; }
};

PaintStrip& Strip();
DecodeFault& StripFault();
PlaneImage& StripImage();  // 640 pixels, 16 or 32 lines
void SetStripChain(uint8_t chain);
uint8_t StripChain();

void DecodePaintChain();
// 16 lines when the strip is complete; otherwise the first four card rows'
// worth of bytes as 32 lines in the colours of their positions.
void RenderPaintStrip();
// The highest existing chain; "empty painting" when there is none.
uint8_t LastPaintChain();

}  // namespace geos::grafout
