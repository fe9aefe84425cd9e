#include "fuzz/fuzz.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"

namespace geos::fuzz {

namespace {

// Kind, keys (as picks from the target's key table) and the chain.
std::vector<uint8_t> Input(bool paint, const std::vector<uint8_t>& picks,
                           const test::Bytes& chain) {
  std::vector<uint8_t> input = {static_cast<uint8_t>(paint ? 1 : 0),
                                static_cast<uint8_t>(picks.size())};
  input.insert(input.end(), picks.begin(), picks.end());
  input.insert(input.end(), chain.begin(), chain.end());
  return input;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::BitmapBuilder;
  using test::Bytes;
  using test::PaintBuilder;
  // Picks: 0 C, 1 D, 2 E, 3 L, 4 G, 5..8 the digits, 9 ?, 10 +, 11 -, 12 *,
  // 13 /, 14 U, 15 x, 16 Enter, 17 an extended key.
  const Bytes damagedScrap = BitmapBuilder(2, 16).Raw({128}).Raw(Bytes(36, 1)).Build();
  PaintBuilder strip;
  // Ten repeats of 127 give 1270 bytes of 0xF0 ahead of the raw code 128.
  for (int i = 0; i < 10; ++i) strip.Repeat(127, 0xF0);
  const Bytes damagedStrip = strip.Raw({128, 0xF0}).Build();
  Bytes gap = test::PaintStripBytes();
  gap[1283] = 7;
  return {
      Input(false, {0, 10, 11, 14, 3, 7, 16}, damagedScrap),
      Input(false, {0, 1, 2, 1, 3, 5, 3, 8, 17}, damagedScrap),
      Input(false, {9, 0, 12, 13, 1, 3, 6}, BitmapBuilder(1, 8).Raw({128}).Build()),
      Input(false, {16}, BitmapBuilder(40, 200).Encode(test::ScrapStream(40, 200)).Build()),
      Input(true, {0, 10, 14, 3, 5, 4, 3, 7, 16}, damagedStrip),
      Input(true, {4, 16}, PaintBuilder().Encode(gap).Build()),
      Input(true, {0, 0, 1, 3, 8, 16}, PaintBuilder().Literal({}).Raw({1, 2, 3}).Build()),
      Input(true, {}, {}),
  };
}

}  // namespace geos::fuzz
