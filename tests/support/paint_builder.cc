/*
 * Writes geoPaint's run codes, makes a repeatable sample strip and works out the pixels of a
 * decoded strip. The single-code methods reject lengths that would spill into another code's
 * range, while Raw takes any bytes. PaintPixels works on decoded bytes and shares no code with the
 * encoder.
 */
#include "tests/support/paint_builder.h"

#include <stdexcept>

namespace geos::test {

PaintBuilder& PaintBuilder::Literal(const Bytes& bytes) {
  if (bytes.size() > 64) throw std::invalid_argument("literal length");
  bytes_.push_back(static_cast<uint8_t>(bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

PaintBuilder& PaintBuilder::Pattern(uint8_t times, const Bytes& eight) {
  if (times < 1 || times > 63 || eight.size() != 8) throw std::invalid_argument("pattern");
  bytes_.push_back(static_cast<uint8_t>(64 + times));
  bytes_.insert(bytes_.end(), eight.begin(), eight.end());
  return *this;
}

PaintBuilder& PaintBuilder::Repeat(uint8_t n, uint8_t value) {
  if (n > 127) throw std::invalid_argument("repeat count");
  bytes_.push_back(static_cast<uint8_t>(128 + n));
  bytes_.push_back(value);
  return *this;
}

PaintBuilder& PaintBuilder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Runs of three or more become repeats of at most 127, so 200 equal bytes give 127 and 73. Shorter
// runs gather in a literal, which is flushed before each repeat to keep the order and at 64 bytes
// because Literal throws beyond that.
PaintBuilder& PaintBuilder::Encode(const Bytes& strip) {
  std::size_t i = 0;
  Bytes literal;
  auto flush = [&] {
    if (!literal.empty()) Literal(literal);
    literal.clear();
  };
  while (i < strip.size()) {
    std::size_t run = 1;
    while (i + run < strip.size() && run < 127 && strip[i + run] == strip[i]) ++run;
    if (run >= 3) {
      flush();
      Repeat(static_cast<uint8_t>(run), strip[i]);
      i += run;
    } else {
      literal.push_back(strip[i++]);
      if (literal.size() == 64) flush();
    }
  }
  flush();
  return *this;
}

Bytes PaintStripBytes(uint8_t seed) {
  Bytes strip(1448, 0);
  uint32_t x = seed * 2246822519u + 7;
  for (int i = 0; i < 1280; ++i) {
    // Of every 24 bytes the first 10 are equal and the rest pseudo-random, so a strip holds both
    // runs and mixed bytes; the same seed gives the same strip.
    if (i % 24 < 10) {
      strip[i] = static_cast<uint8_t>(i / 24 * seed);
    } else {
      x = x * 1103515245u + 12345u;
      strip[i] = static_cast<uint8_t>(x >> 16);
    }
  }
  for (int c = 0; c < 160; ++c) strip[1288 + c] = static_cast<uint8_t>((c * 7 + seed) * 17);
  return strip;
}

std::vector<uint8_t> PaintPixels(const Bytes& strip) {
  std::vector<uint8_t> pixels;
  pixels.reserve(640 * 16);
  for (int y = 0; y < 16; ++y) {
    int r = y / 8, l = y % 8;
    for (int x = 0; x < 640; ++x) {
      int c = x / 8;
      // Bytes run down a card before moving to the next: x = 9, y = 10 reads byte 640 + 8 + 2 =
      // 650, bit 6, and colour 1288 + 80 + 1 = 1369. A strip that is too short makes at() throw.
      uint8_t byte = strip.at(r * 640 + c * 8 + l);
      uint8_t colour = strip.at(1288 + r * 80 + c);
      bool set = (byte >> (7 - x % 8)) & 1;
      pixels.push_back(set ? colour >> 4 : colour & 0x0F);
    }
  }
  return pixels;
}

}  // namespace geos::test
