#include "fuzz/fuzz.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  DiskBuilder disk;
  disk.Geos().Id("FZ");
  disk.AddPlain("PROG", 0x82, Pattern(3000));
  Bytes image = disk.Build();
  DiskBuilder d71(true);
  d71.AddPlain("SIDE", 0x81, Pattern(100));
  // Whole files of a few tracks (the rest has no data), one damaged, one
  // whose syncs fall between bytes.
  Bytes small = GcrBuilder::G64(image).Entries(4).Build();
  Bytes damaged = GcrBuilder::G64(image)
                      .Entries(4)
                      .FlipDataBit(1, 3, 100)
                      .DropHeader(2, 0)
                      .HeaderId(1, 7, 'X', 'Y')
                      .DropData(2, 5)
                      .Build();
  Bytes shifted = GcrBuilder::G64(image).Entries(2).Rotate(-37).Build();
  Bytes g71 = GcrBuilder::G71(d71.Build()).Entries(86).Build();
  // Raw track bits for the files made around them: one track (the first
  // byte 0), and two tracks of half the bits each.
  Bytes track(small.begin() + G64EntryOffset(small, 0) + 2,
              small.begin() + G64EntryOffset(small, 0) + 2 + 7692);
  Bytes one{0};
  one.insert(one.end(), track.begin(), track.end());
  Bytes two{1};
  two.insert(two.end(), track.begin(), track.begin() + 3000);
  two.insert(two.end(), track.begin() + 3000, track.begin() + 6000);
  return {small, damaged, shifted, g71, one, two, Bytes(200, 0xFF)};
}

}  // namespace geos::fuzz
