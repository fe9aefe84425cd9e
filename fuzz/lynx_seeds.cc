#include "fuzz/fuzz.h"
#include "tests/support/lynx_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  Bytes cvt = CvtBuilder().Name("Letter").GeosType(7).Chain(0, Pattern(300)).Build();
  return {
      LynxBuilder().Add({"HELLO", 'P', Pattern(602)}).Add({"DATA", 'S', Pattern(254)}).Build(),
      LynxBuilder().Add({"LETTER", 'U', cvt}).BlankAfterNumbers().Build(),
      LynxBuilder()
          .Add({"REL", 'R', Pattern(500), 40})
          .Add({"X", 'U', Pattern(3)})
          .WithoutProgram()
          .Build(),
      LynxBuilder().Add({"A", 'P', Pattern(300)}).Add({"B", 'P', Pattern(9)}).Packed().Build(),
  };
}

}  // namespace geos::fuzz
