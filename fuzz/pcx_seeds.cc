#include "fuzz/fuzz.h"

namespace geos::fuzz {
namespace {

// A header of a picture 8 x 2: bits a pixel, planes, bytes a line.
std::vector<uint8_t> Header(uint8_t bits, uint8_t planes, uint8_t bytesPerLine) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = bits, h[8] = 7, h[10] = 1, h[65] = planes;
  h[66] = bytesPerLine;
  for (int i = 0; i < 48; ++i) h[16 + i] = uint8_t(i * 5);
  return h;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<uint8_t> ega = Header(1, 4, 1);
  ega.insert(ega.end(), {0xC1, 0xF0, 0x0F, 0x00, 0xFF, 0xC4, 0x3C});
  std::vector<uint8_t> mono = Header(1, 1, 2);
  mono.insert(mono.end(), {0xC4, 0xA5});
  std::vector<uint8_t> packed = Header(4, 1, 4);
  packed.insert(packed.end(), {0xC8, 0x12});
  std::vector<uint8_t> indexed = Header(8, 1, 8);
  indexed.insert(indexed.end(), {0xD0, 0x07});
  indexed.push_back(0x0C);
  for (int i = 0; i < 768; ++i) indexed.push_back(uint8_t(i));
  std::vector<uint8_t> rgb = Header(8, 3, 8);
  rgb.insert(rgb.end(), {0xF0, 0x40, 0xC8, 0x00});
  return {ega, mono, packed, indexed, rgb, Header(2, 1, 2), Header(1, 4, 1)};
}

}  // namespace geos::fuzz
