#include "fuzz/fuzz.h"
#include "tests/support/bitmap_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::BitmapBuilder;
  using test::Bytes;
  using test::ScrapStream;
  return {
      BitmapBuilder(40, 200).Encode(ScrapStream(40, 200)).Build(),
      BitmapBuilder(3, 12).Encode(ScrapStream(3, 12)).Build(),
      BitmapBuilder(1, 40).Pattern(4, {5, 0}).Pattern(3, {130, 1, 2}).Repeat(10, 0x16).Build(),
      BitmapBuilder(2, 8).Repeat(4, 0xFF).Raw({128}).Repeat(0, 1).Raw({222, 0, 1, 2}).Build(),
      BitmapBuilder(1, 8).Pattern(2, {222, 1, 0}).Build(),
      BitmapBuilder(41, 8).Build(),
      BitmapBuilder(1, 0xFFFF).Build(),
      BitmapBuilder(2, 16).Encode(Bytes(32, 0x55)).Build(),
      {},
  };
}

}  // namespace geos::fuzz
