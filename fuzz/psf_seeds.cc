#include <string>

#include "fuzz/fuzz.h"

namespace geos::fuzz {
namespace {

std::vector<uint8_t> Psf1(uint8_t mode, int height) {
  std::vector<uint8_t> out = {0x36, 0x04, mode, static_cast<uint8_t>(height)};
  const int glyphs = (mode & 1) ? 512 : 256;
  for (int i = 0; i < glyphs * height; ++i) out.push_back(static_cast<uint8_t>(i * 37));
  if (mode & 2) {
    for (int g = 0; g < glyphs; ++g) {
      out.insert(out.end(), {static_cast<uint8_t>(g), static_cast<uint8_t>(g >> 8), 0xFF, 0xFF});
    }
  }
  return out;
}

std::vector<uint8_t> Psf2(uint32_t count, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  const uint32_t charSize = height * ((width + 7) / 8);
  for (uint32_t v : {0u, 32u, 1u, count, charSize, height, width}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  for (uint32_t i = 0; i < count * charSize; ++i) out.push_back(static_cast<uint8_t>(i * 13));
  const std::string table = std::string("A\xFF") +
                            "\xC3\x84\xFE"
                            "ab\xFF" +
                            "H\xFF";
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  return {Psf1(0, 8), Psf1(2, 16), Psf1(3, 14), Psf2(3, 12, 20), Psf2(3, 9, 5)};
}

}  // namespace geos::fuzz
