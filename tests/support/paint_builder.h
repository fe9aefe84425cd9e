// Builds geoPaint strips for tests: literal, pattern and repeat codes in any
// order, raw bytes for damaged chains, a plain encoder for a whole strip, and
// the pixels a strip stands for as an independent reference.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

class PaintBuilder {
 public:
  PaintBuilder& Literal(const Bytes& bytes);                 // code size (0..64)
  PaintBuilder& Pattern(uint8_t times, const Bytes& eight);  // code 64 + times (1..63)
  PaintBuilder& Repeat(uint8_t n, uint8_t value);            // code 128 + n (0..127)
  PaintBuilder& Raw(const Bytes& bytes);
  PaintBuilder& Encode(const Bytes& strip);  // repeat and literal codes for the bytes

  Bytes Build() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A decoded strip of 1448 bytes: 1280 bitmap bytes card by card, the zero
// gap and 160 colours.
Bytes PaintStripBytes(uint8_t seed = 1);

// Colour numbers of the 640 x 16 pixels of a decoded strip of 1448 bytes.
std::vector<uint8_t> PaintPixels(const Bytes& strip);

}  // namespace geos::test
