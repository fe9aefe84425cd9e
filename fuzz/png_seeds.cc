// PNG seeds from the suite's own encoder: 4-bit indexed pictures of a few
// sizes, whole and cut short.
#include "fuzz/fuzz.h"
#include "host/png_encoder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<PngColour> palette;
  for (int i = 0; i < 16; ++i) palette.push_back({uint8_t(i * 16), uint8_t(255 - i * 16), 0x80});
  std::vector<std::vector<uint8_t>> seeds;
  for (auto [w, h] : {std::pair{1u, 1u}, {9u, 4u}, {40u, 24u}}) {
    std::vector<uint8_t> pixels(PngRowBytes(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37);
    std::vector<uint8_t> png;
    if (EncodePng({w, h, palette, pixels}, png)) continue;
    seeds.push_back(png);
    seeds.push_back(std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
  }
  return seeds;
}

}  // namespace geos::fuzz
