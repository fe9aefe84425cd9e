// Builds compacted bitmaps (photo scraps, album pictures, geoWrite pictures)
// for tests: a header, then any sequence of repeat, literal and pattern codes,
// raw bytes for damaged chains, and a plain encoder for whole pictures. Also
// the picture a decoded stream stands for, pixel by pixel, as an independent
// reference for rendered and written pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

class BitmapBuilder {
 public:
  BitmapBuilder(uint8_t width, uint16_t height);  // the 3-byte header
  static BitmapBuilder Headless();                // no header at all

  BitmapBuilder& Repeat(uint8_t n, uint8_t value);  // code n (0..127), then the value
  BitmapBuilder& Literal(const Bytes& bytes);       // code 128 + size (size <= 92)
  // Code 220 + size of codes (1..35), then the pass count, then the codes.
  BitmapBuilder& Pattern(uint8_t passes, const Bytes& codes);
  BitmapBuilder& Raw(const Bytes& bytes);  // anything, damaged codes included
  // The whole stream in repeat and literal codes.
  BitmapBuilder& Encode(const Bytes& stream);

  Bytes Build() const { return bytes_; }

 private:
  BitmapBuilder() = default;
  Bytes bytes_;
};

// The decoded stream of a picture: its bitmap line by line and then one
// colour byte per card (high nibble: set pixels, low nibble: clear pixels).
Bytes ScrapStream(uint8_t width, uint16_t height, uint8_t seed = 1);

// Colour numbers (0..15) of every pixel, line by line, of a complete picture
// of that stream; cards of a partial last card row take the colour at
// bitmap size + card row * width + card.
std::vector<uint8_t> ScrapPixels(uint8_t width, uint16_t height, const Bytes& stream);

// The Commodore 64 colours as red, green, blue, in the order of their numbers.
const std::vector<std::vector<uint8_t>>& C64Colours();

}  // namespace geos::test
