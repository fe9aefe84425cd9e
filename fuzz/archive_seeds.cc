#include "fuzz/fuzz.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  Bytes cvt = CvtBuilder().Name("Letter").GeosType(7).Chain(0, Pattern(300)).Build();
  DiskBuilder disk;
  disk.Geos().AddConverted(cvt);
  disk.AddPlain("LOADER", 0x82, Pattern(400));
  return {
      ZipFile({{"DISK.D64", disk.Build()}, {"LETTER.CVT", cvt}, {"readme.txt", BytesOf("hi")}}),
      ZipFile({{"../x/LETTER.CVT", cvt}, {"D.D64.GZ", GzipMember(disk.Build(), 9)}}, false),
      ZipFile({{"A.LNX", LynxBuilder().Add({"A", 'U', cvt}).Build()},
               {"B.P00", Pc64File("B", Pattern(9))}}),
      ZipFile({}),
  };
}

}  // namespace geos::fuzz
