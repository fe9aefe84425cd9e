#include "fuzz/fuzz.h"
#include "tests/support/paint_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::Bytes;
  using test::PaintBuilder;
  using test::PaintStripBytes;
  const Bytes next{0xFF, 0xFF, 0xFF, 0xFF};  // the target's chain separator
  Bytes full = PaintBuilder().Encode(PaintStripBytes(1)).Build();
  Bytes two = full;
  two.insert(two.end(), next.begin(), next.end());
  Bytes second = PaintBuilder().Encode(PaintStripBytes(2)).Raw({0}).Build();
  two.insert(two.end(), second.begin(), second.end());
  Bytes strip = PaintStripBytes(3);
  Bytes half(strip.begin(), strip.begin() + 700);
  return {
      full,
      two,
      PaintBuilder().Encode(half).Build(),
      PaintBuilder().Repeat(16, 0xFF).Raw({128, 0}).Raw({0}).Repeat(8, 1).Build(),
      PaintBuilder()
          .Pattern(63, {1, 2, 3, 4, 5, 6, 7, 8})
          .Pattern(63, Bytes(8, 9))
          .Pattern(63, Bytes(8, 0))
          .Build(),
      PaintBuilder().Raw({65, 1, 2}).Build(),
      {},
  };
}

}  // namespace geos::fuzz
