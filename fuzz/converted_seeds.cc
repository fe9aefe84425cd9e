/*
 * Builds the starting converted files: sequential ones with and without data, and others with
 * chains at scattered numbers up to 126, within the 128 the harness loads.
 */
#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::CvtBuilder;
  using test::Pattern;
  return {
      CvtBuilder().Seq().Chain(0, Pattern(700)).Build(),
      CvtBuilder().Seq().Build(),
      CvtBuilder().Class("Paint Image V1.1").Chain(0, Pattern(600)).Chain(2, Pattern(9)).Build(),
      CvtBuilder().Chain(126, Pattern(300)).RawChain(5, 1, 0, {}).Build(),
      CvtBuilder().Vlir().Build(),
  };
}

}  // namespace geos::fuzz
