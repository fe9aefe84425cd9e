// geoPaint strips written: the 1448 bytes of one strip of 16 lines taken
// from a picture of cards (bitmap card by card, the zero gap, the colours),
// and their compaction into the fewest bytes geoPaint's codes allow. The
// decoder is paint.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/card_fit.h"
#include "picture/paint.h"

namespace geos {

// Strip `strip` (lines 16 * strip to 16 * strip + 15) of a picture of 80
// cards; lines beyond the picture are white paper.
std::array<uint8_t, kPaintStripSize> PaintStripOf(const CardPicture& picture, int strip);

// The shortest sequence of codes that decodes to `data`: literal runs (1 to
// 64 bytes), repeats of a byte (1 to 127 times) and repeats of 8 bytes (1
// to 63 times). The zero counts, which decoders read as faults, are never
// used.
std::vector<uint8_t> CompactPaint(std::span<const uint8_t> data);

}  // namespace geos
