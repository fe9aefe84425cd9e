/*
 * Writes the codes of compacted bitmaps and, apart from that, works out the picture a decoded
 * stream stands for. The builder's calls append to one byte vector in the order they are made, and
 * Encode splits a whole stream into Repeat and Literal calls. ScrapStream makes a repeatable test
 * stream; ScrapPixels turns such a stream into colour numbers, which index the table of
 * C64Colours.
 */
#include "tests/support/bitmap_builder.h"

#include <stdexcept>

namespace geos::test {

// Width counts cards of eight pixels, height counts lines, low byte first: 320 lines become 40 01
// in hex.
BitmapBuilder::BitmapBuilder(uint8_t width, uint16_t height)
    : bytes_{width, static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>(height >> 8)} {}

BitmapBuilder BitmapBuilder::Headless() { return BitmapBuilder(); }

BitmapBuilder& BitmapBuilder::Repeat(uint8_t n, uint8_t value) {
  // From 128 on, the code byte would mean a literal.
  if (n > 127) throw std::invalid_argument("repeat count");
  bytes_.push_back(n);
  bytes_.push_back(value);
  return *this;
}

BitmapBuilder& BitmapBuilder::Literal(const Bytes& bytes) {
  // 128 + 92 is 220, the last code below the patterns, which start at 221.
  if (bytes.size() > 92) throw std::invalid_argument("literal length");
  bytes_.push_back(static_cast<uint8_t>(128 + bytes.size()));
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

BitmapBuilder& BitmapBuilder::Pattern(uint8_t passes, const Bytes& codes) {
  // 35 codes give 255, the largest code byte.
  if (codes.empty() || codes.size() > 35) throw std::invalid_argument("pattern length");
  bytes_.push_back(static_cast<uint8_t>(220 + codes.size()));
  bytes_.push_back(passes);
  bytes_.insert(bytes_.end(), codes.begin(), codes.end());
  return *this;
}

BitmapBuilder& BitmapBuilder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

BitmapBuilder& BitmapBuilder::Encode(const Bytes& stream) {
  std::size_t i = 0;
  Bytes literal;
  auto flush = [&] {
    // Without this test an empty literal would leave a stray code 128.
    if (!literal.empty()) Literal(literal);
    literal.clear();
  };
  while (i < stream.size()) {
    // Runs stop at the largest repeat count: 300 equal bytes become 127, 127 and 46.
    std::size_t run = 1;
    while (i + run < stream.size() && run < 127 && stream[i + run] == stream[i]) ++run;
    // A repeat takes two bytes, so a run of two saves nothing and would only break up a literal.
    if (run >= 3) {
      // The pending bytes come before the run in the stream, so they must go out first.
      flush();
      Repeat(static_cast<uint8_t>(run), stream[i]);
      i += run;
    } else {
      literal.push_back(stream[i++]);
      if (literal.size() == 92) flush();
    }
  }
  flush();
  return *this;
}

Bytes ScrapStream(uint8_t width, uint16_t height, uint8_t seed) {
  std::size_t bitmap = std::size_t{width} * height;
  Bytes stream(bitmap + bitmap / 8);
  uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    // Runs of equal bytes mixed with noise, so both code kinds are used.
    if (i % 13 < 6) {
      // The first six bytes of each 13 are equal, the other seven come from the generator.
      stream[i] = static_cast<uint8_t>(i / 13);
    } else {
      x = x * 1103515245u + 12345u;
      stream[i] = static_cast<uint8_t>(x >> 16);
    }
  }
  return stream;
}

std::vector<uint8_t> ScrapPixels(uint8_t width, uint16_t height, const Bytes& stream) {
  std::size_t bitmap = std::size_t{width} * height;
  std::vector<uint8_t> pixels;
  pixels.reserve(bitmap * 8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 8; ++x) {
      uint8_t byte = stream.at(std::size_t(y) * width + x / 8);
      std::size_t ci = bitmap + std::size_t(y / 8) * width + x / 8;
      uint8_t colour = ci < stream.size() ? stream[ci] : 0;
      bool set = (byte >> (7 - x % 8)) & 1;
      pixels.push_back(set ? colour >> 4 : colour & 0x0F);
    }
  }
  return pixels;
}

const std::vector<std::vector<uint8_t>>& C64Colours() {
  static const std::vector<std::vector<uint8_t>> colours = {
      {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0xFF},
      {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00},
      {0xFF, 0x66, 0x00}, {0xAA, 0x44, 0x00}, {0xFF, 0x77, 0x77}, {0x55, 0x55, 0x55},
      {0x88, 0x88, 0x88}, {0x99, 0xFF, 0x99}, {0x99, 0x99, 0xFF}, {0xBB, 0xBB, 0xBB}};
  return colours;
}

}  // namespace geos::test
