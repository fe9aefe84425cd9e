#include "picture/picture_png.h"

#include <fstream>

#include "picture/test_fixture.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::BitmapBuilder;
using test::Bytes;

class PicturePngTest : public PictureTest {
 protected:
  test::TempDir dir;
};

TEST_F(PicturePngTest, DecodedPictureInTheC64Colours) {
  // 3 cards by 12 lines: a card row of 8 lines and one of 4.
  const Bytes stream = test::ScrapStream(3, 12);
  const PicturePng png = EncodePicturePng(0x40, BitmapBuilder(3, 12).Encode(stream).Build());
  ASSERT_EQ(png.fault, "");
  EXPECT_EQ(png.width, 24);
  EXPECT_EQ(png.height, 12);
  const std::string name = dir / "p.png";
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(png.png.data()),
                                              static_cast<std::streamsize>(png.png.size()));
  EXPECT_EQ(test::PilCheck(name, 24, 12, test::ScrapPixels(3, 12, stream)), "ok\n");
}

TEST_F(PicturePngTest, NoPngForAFaultOrAnEmptyPicture) {
  struct Case {
    const char* what;
    Bytes chain;
    std::string fault;
  };
  const Case cases[] = {
      {"the decoder's message", BitmapBuilder(41, 8).Build(), "$41 too wide"},
      {"an incomplete picture", BitmapBuilder(1, 8).Repeat(8, 0xFF).Build(), "$41 has wrong size"},
      {"no lines", BitmapBuilder(2, 0).Build(), "empty picture"},
  };
  for (const Case& c : cases) {
    const PicturePng png = EncodePicturePng(0x41, c.chain);
    EXPECT_EQ(png.fault, c.fault) << c.what;
    EXPECT_TRUE(png.png.empty()) << c.what;
  }
}

}  // namespace
}  // namespace geos
