#include "fuzz/cmd_input.h"
#include "fuzz/fuzz.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  auto doc = [](const char* name) {
    CvtBuilder b;
    b.Name(name).GeosType(7);
    return b;
  };
  // A tree: A with B inside, files at every level, and a GEOS file.
  auto tree = [&](int blocks) {
    NativeBuilder n(blocks, "ROOT", "FZ");
    n.Geos();
    n.AddPlain(n.Root(), "TOP", 0x82, Pattern(300));
    NativeDir a = n.AddDirectory(n.Root(), "A");
    n.AddConverted(a, doc("Letter").Seq().Chain(0, Pattern(600)).Build());
    NativeDir b = n.AddDirectory(a, "B");
    n.AddPlain(b, "DEEP", 0x81, Pattern(100));
    return n;
  };
  NativeBuilder dnp = tree(2 * 256);
  // A subdirectory that leads back to the root, and one whose directory
  // links to itself.
  NativeBuilder loops = tree(256);
  loops.Block(loops.FirstDirectoryBlock(loops.Root()))[2 + 32 + 1] = 1;
  loops.Block(loops.FirstDirectoryBlock(loops.Root()))[2 + 32 + 2] = 1;
  DiskBuilder d81(Drive::k1581);
  d81.Geos();
  d81.AddConverted(doc("Paint").Chain(0, Pattern(508)).Chain(2, Pattern(9)).Build());
  CmdBuilder d2m(CmdFd::kD2M);
  d2m.Add({.type = 1, .name = "NATIVE", .contents = tree(512).Build(), .blocks = 512});
  d2m.Add({.type = 4, .name = "GEOS", .contents = d81.Build()});
  d2m.Add({.type = 2, .name = "C64", .contents = DiskBuilder().Build()});
  // A D1M with error bytes, its partition past the end.
  CmdBuilder d1m(CmdFd::kD1M);
  d1m.Add({.type = 4, .name = "BIG", .contents = d81.Build(), .blocks = 3300});
  d1m.ErrorBytes();
  // A byte after the last record chooses the partition, the path and /L
  // (fuzz/cmd_fuzz.cc).
  auto choosing = [](std::vector<uint8_t> description, uint8_t choice) {
    description.push_back(choice);
    return description;
  };
  const std::vector<uint8_t> d2mDescription = DescribeCmdImage(d2m.Build());
  return {choosing(DescribeCmdImage(dnp.Build()), 8 | 4),
          choosing(DescribeCmdImage(dnp.Build()), 5),
          choosing(DescribeCmdImage(loops.Build()), 8),
          choosing(d2mDescription, 8 | 2),
          choosing(d2mDescription, 8 | 3),
          choosing(d2mDescription, 5),
          choosing(DescribeCmdImage(d1m.Build()), 8),
          {3},
          {2, 0, 0}};
}

}  // namespace geos::fuzz
