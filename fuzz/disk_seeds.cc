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
  geos.AddConverted(doc("Paint").Chain(0, Pattern(508)).Chain(2, Pattern(9)).Build(),
                    DirPlace::kBorder);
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

  // A GEOS 1581 disk with error bytes: a bad block in a file and one in a
  // record chain, and a directory of two blocks.
  DiskBuilder d81(test::Drive::k1581);
  d81.Geos();
  test::Slot bad = d81.AddPlain("BAD", 0x81, Pattern(600));
  test::Slot vlir =
      d81.AddConverted(doc("Record").Chain(0, Pattern(600)).Chain(1, Pattern(3)).Build());
  d81.AddPlain("GOOD", 0x82, Pattern(30));
  d81.DirectoryBlocks(2);
  d81.ErrorByte(d81.ChainOf({d81.Entry(bad)[1], d81.Entry(bad)[2]})[1], 5);
  auto index = d81.Block({d81.Entry(vlir)[1], d81.Entry(vlir)[2]});
  d81.ErrorByte({index[4], index[5]}, 2);

  DiskBuilder badDirectory;
  badDirectory.AddPlain("ONE", 0x81, Pattern(5));
  badDirectory.ErrorByte({18, 1}, 23);

  DiskBuilder forty(test::Drive::k1541Forty);
  forty.Geos();
  forty.AddPlain("FAR", 0x81, Pattern(10));
  forty.SetLink({18, 1}, {40, 16});

  return {
      DescribeDiskImage(geos.Build()),
      DescribeDiskImage(broken.Build()),
      DescribeDiskImage(d71.Build()),
      DescribeDiskImage(d81.Build()),
      DescribeDiskImage(badDirectory.Build()),
      DescribeDiskImage(forty.Build()),
      geos.Build(),
      d81.Build(),
      {0},
  };
}

}  // namespace geos::fuzz
