/*
 * Wraps converted files, a plain pattern and an empty body with Pc64File, so that the target meets
 * contents of different kinds.
 */
#include "fuzz/fuzz.h"
#include "tests/support/lynx_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  Bytes cvt = CvtBuilder().Name("Letter").Chain(0, Pattern(300)).Chain(3, Pattern(9)).Build();
  return {
      Pc64File("LETTER", cvt),
      Pc64File("LETTER", CvtBuilder().Seq().Chain(0, Pattern(40)).Build(), 0xA0),
      Pc64File("PROGRAM", Pattern(600)),
      Pc64File("", {}),
  };
}

}  // namespace geos::fuzz
