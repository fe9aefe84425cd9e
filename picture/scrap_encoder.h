// Compacted bitmaps written: the stream of a picture of cards (its bitmap
// line by line, then one colour per card as far as the stream's size
// reaches) behind the 3-byte header, in the fewest bytes a shortest-encoding
// pass finds over the codes that GEOS's BitmapUp and GRAFOUT's decoder read
// alike. The decoder is scrap.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/card_fit.h"

namespace geos {

// The decoded stream of the picture: width * lines bitmap bytes and then
// the colours, width * lines / 8 of them (the size the decoders expect).
std::vector<uint8_t> ScrapStreamOf(const CardPicture& picture);

// Codes for the stream: repeats of a byte (1 to 127 times), literal runs
// (1 to 91 bytes: code 220, which decoders read differently, is left out)
// and patterns decoded 2 to 255 times of one repeat, of one literal run or
// of the runs that follow each other from where a run begins (up to 17).
// The zero counts are never used.
std::vector<uint8_t> CompactScrap(std::span<const uint8_t> stream);

// The whole chain: the width in cards, the height in lines, the codes.
std::vector<uint8_t> ScrapChainOf(const CardPicture& picture);

}  // namespace geos
