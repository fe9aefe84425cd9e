#include "picture/picture_png.h"

#include <fstream>

#include "tests/support/picture_fixture.h"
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
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.png.data()),
             static_cast<std::streamsize>(png.png.size()));
  EXPECT_EQ(test::PilCheck(name, 24, 12, test::ScrapPixels(3, 12, stream)), "ok\n");
}

// Pictures whose cards hold at most two colours between them are written one
// bit a pixel; any other keeps four. The pixels are the same either way.
TEST_F(PicturePngTest, TwoColourPicturesAtOneBitAPixel) {
  struct Case {
    const char* what;
    std::vector<uint8_t> colours;  // the card colour bytes, repeated over the cards
    int depth;
  };
  const Case cases[] = {
      {"one colour byte everywhere", {0xBF}, 1},
      {"the two colours swapped in some cards", {0xBF, 0xFB, 0xBF}, 1},
      {"set and clear alike in some cards", {0x55, 0x5A, 0xAA}, 1},
      {"a single colour", {0x33}, 1},
      {"a third colour", {0xBF, 0xB6}, 4},
  };
  for (const Case& c : cases) {
    // 3 cards by 16 lines: two card rows.
    Bytes stream = test::ScrapStream(3, 16);
    for (std::size_t i = 48; i < stream.size(); ++i)
      stream[i] = c.colours[(i - 48) % c.colours.size()];
    const PicturePng png = EncodePicturePng(0x40, BitmapBuilder(3, 16).Encode(stream).Build());
    ASSERT_EQ(png.fault, "") << c.what;
    EXPECT_EQ(png.width, 24) << c.what;
    EXPECT_EQ(png.height, 16) << c.what;
    ASSERT_GT(png.png.size(), 25u) << c.what;
    EXPECT_EQ(png.png[24], c.depth) << c.what;  // IHDR's bit depth
    const std::string name = dir / "p.png";
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.png.data()),
               static_cast<std::streamsize>(png.png.size()));
    EXPECT_EQ(test::PilCheck(name, 24, 16, test::ScrapPixels(3, 16, stream)), "ok\n") << c.what;
  }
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
