#include <algorithm>

#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"

namespace geos::fuzz {
namespace {

using test::Bytes;

// The converted file, the options byte and the image's description, as the
// target reads them.
Bytes Input(const Bytes& cvt, uint8_t options, const Bytes& image) {
  Bytes in(2 + cvt.size());
  // Low byte first: a length of 300 is stored as 44, 1. It must stay below 65536 to fit the two
  // bytes.
  in[0] = static_cast<uint8_t>(cvt.size() & 0xFF);
  in[1] = static_cast<uint8_t>(cvt.size() >> 8);
  std::copy(cvt.begin(), cvt.end(), in.begin() + 2);
  in.push_back(options);
  if (!image.empty()) {
    Bytes described = DescribeDiskImage(image);
    in.insert(in.end(), described.begin(), described.end());
  }
  return in;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::CvtBuilder;
  using test::DiskBuilder;
  using test::Pattern;
  auto doc = [](const char* name) {
    CvtBuilder b;
    b.Name(name).GeosType(7);
    return b;
  };
  Bytes seq = doc("Letter").Seq().Chain(0, Pattern(600)).Build();
  Bytes vlir =
      doc("Paint").Chain(0, Pattern(508)).RawChain(1, 0, 255, {}).Chain(2, Pattern(9)).Build();

  DiskBuilder geos;
  geos.Geos();
  geos.AddConverted(doc("Paint").Chain(0, Pattern(300)).Build());
  geos.AddPlain("PROG", 0x82, Pattern(300));

  // A map that calls a file's blocks free.
  DiskBuilder freed;
  test::Slot s = freed.AddPlain("FREED", 0x81, Pattern(2000));
  Bytes freedImage = freed.Build();
  for (test::Ts ts : freed.ChainOf({freed.Entry(s)[1], freed.Entry(s)[2]})) {
    freedImage[357 * 256 + 4 * ts.track + 1 + ts.sector / 8] |=
        static_cast<uint8_t>(1 << (ts.sector % 8));
  }

  DiskBuilder d81(test::Drive::k1581);
  d81.Geos().ErrorBytes(1);
  d81.AddPlain("BAD", 0x81, Pattern(600));
  d81.ErrorByte({39, 0}, 5);

  DiskBuilder d71(true);
  d71.AddConverted(vlir);

  return {
      Input(seq, 0, geos.Build()),   Input(vlir, 1, geos.Build()),
      Input(vlir, 0, freedImage),    Input(seq, 1, d81.Build()),
      Input(vlir, 0, d71.Build()),   Input(seq, 2, {}),
      Input(vlir, 2 | (2 << 2), {}), Input(Bytes(300, 'x'), 0, geos.Build()),
  };
}

}  // namespace geos::fuzz
