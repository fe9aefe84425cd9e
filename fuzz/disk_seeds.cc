#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::CvtBuilder;
  using test::DirPlace;
  using test::DiskBuilder;
  using test::Pattern;
  auto doc = [](const char* name) {
    CvtBuilder b;
    b.Name(name).GeosType(7);
    return b;
  };
  DiskBuilder geos;
  geos.Geos();
  geos.AddConverted(doc("Letter").Seq().Chain(0, Pattern(600)).Build());
  geos.AddConverted(doc("Paint").Chain(0, Pattern(508)).Chain(2, Pattern(9)).Build(), DirPlace::kBorder);
  geos.AddPlain("PROG", 0x82, Pattern(300));
  geos.AddPlain("INSIDE", 0x81, doc("x").Seq().Build());

  DiskBuilder broken;
  broken.Geos();
  test::Slot s = broken.AddPlain("LOOP", 0x81, Pattern(600));
  auto chain = broken.ChainOf({broken.Entry(s)[1], broken.Entry(s)[2]});
  broken.SetLink(chain[2], chain[0]);
  broken.AddPlain("SAME", 0x81, Pattern(5));
  broken.AddPlain("SAME", 0x81, Pattern(6));
  broken.DirectoryBlocks(3);

  DiskBuilder d71(true);
  d71.AddConverted(doc("Album").Chain(0, Pattern(40)).Chain(126, Pattern(2000)).Build());

  return {
      DescribeDiskImage(geos.Build()),
      DescribeDiskImage(broken.Build()),
      DescribeDiskImage(d71.Build()),
      geos.Build(),
      {0},
  };
}

}  // namespace geos::fuzz
