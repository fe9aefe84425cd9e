#include "fuzz/fuzz.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  CvtBuilder photo;
  photo.Seq().Name("A<B>&\"C'").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  photo.InfoText("say <b>\rnext").Info(3, Bytes(63, 0x81));
  photo.Chain(0, BitmapBuilder(2, 8).Encode(ScrapStream(2, 8, 1)).Build());
  const Bytes cvt = photo.Build();
  DiskBuilder geos;
  geos.Name("MY <DISK>").Id("AB").Geos();
  geos.AddConverted(cvt);
  geos.AddPlain("README", 0x82, Pattern(300));
  DiskBuilder plain;
  plain.Name("PLAIN").Id("PD");
  plain.AddPlain("GAME", 0x82, Pattern(600));
  const Bytes image = geos.Build();
  NativeBuilder native(256, "NATIVE", "CM");
  native.AddConverted(native.Root(), cvt);
  NativeDir sub = native.AddDirectory(native.Root(), "SUB<DIR>");
  native.AddPlain(sub, "INNER", 0x82, Pattern(300));
  return {
      native.Build(),
      image,
      plain.Build(),
      cvt,
      ZipFile({{"in.d64", image}, {"loose.cvt", cvt}}),
      LynxBuilder().Add({"LYNXED", 'U', cvt}).Add({"DATA", 'S', Pattern(254)}).Build(),
      GzipMember(cvt),
  };
}

}  // namespace geos::fuzz
