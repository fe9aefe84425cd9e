#include "fuzz/fuzz.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  Bytes cvt = CvtBuilder().Name("Letter").Chain(0, Pattern(300)).Chain(3, Pattern(9)).Build();
  // A 42-track image: a 40-track one with the two tracks an extended DOS
  // adds.
  Bytes fortyTwo = DiskBuilder(Drive::k1541Forty).Build();
  fortyTwo.resize(802 * 256, 0);
  return {
      cvt,
      GzipMember(cvt),
      Pc64File("LETTER", cvt),
      GzipMember(Pc64File("PROGRAM", Pattern(600))),
      LynxBuilder().Add({"A", 'P', Pattern(300)}).Add({"B", 'S', Pattern(9)}).Build(),
      GzipMember(DiskBuilder().Build()),
      fortyTwo,
      GcrBuilder::G64(DiskBuilder().Build())
          .DropData(1, 1)
          .NoSync(2)
          .HeaderId(3, 0, 'X', 'Y')
          .Build(),
      GzipMember(GcrBuilder::G71(DiskBuilder(Drive::k1571).Build()).BadDataChecksum(40, 2).Build()),
      ZipFile({{"LETTER.CVT", cvt}, {"B.P00", Pc64File("B", Pattern(9))}}),
  };
}

}  // namespace geos::fuzz
