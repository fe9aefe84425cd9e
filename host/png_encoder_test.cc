#include "host/png_encoder.h"

#include <gtest/gtest.h>

#include "frame/failure.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::Bytes;

std::vector<PngColour> C64Palette() {
  std::vector<PngColour> palette;
  for (const auto& c : test::C64Colours()) palette.push_back({c[0], c[1], c[2]});
  return palette;
}

uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
         uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// UsePngLibrary also forgets what was loaded, so the next encoding binds the functions afresh.
class PngEncoderTest : public ::testing::Test {
 protected:
  void TearDown() override { UsePngLibrary("libpng16.so.16"); }
};

TEST_F(PngEncoderTest, IndexedPictureOfFourBits) {
  // 3 x 2 pixels: an odd width leaves the last nibble of each row unused.
  const std::vector<PngColour> palette = C64Palette();
  // Each row takes (3 + 1) / 2 = 2 bytes, high nibble first: 0x01 0x2F gives 0, 1, 2 and 0xA6 0x70
  // gives 10, 6, 7; the last F and 0 are padding.
  const Bytes pixels = {0x01, 0x2F, 0xA6, 0x70};
  Bytes out;
  ASSERT_EQ(EncodePng({3, 2, palette, pixels}, out), std::nullopt);

  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature takes 8 bytes and IHDR 25 (length 4, type 4, data 13, CRC 4), so PLTE starts at
  // 33, with 12 bytes of framing around 48 of colours.
  ASSERT_GT(out.size(), 33u + 12 + 48);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), signature);
  // IHDR: 13 bytes of width, height, bit depth 4, colour type 3 (palette),
  // compression, filter and interlace methods 0.
  EXPECT_EQ(BigEndian(out, 8), 13u);
  EXPECT_EQ(std::string(out.begin() + 12, out.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian(out, 16), 3u);
  EXPECT_EQ(BigEndian(out, 20), 2u);
  EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 29), (Bytes{4, 3, 0, 0, 0}));
  // PLTE: the 16 colours.
  EXPECT_EQ(BigEndian(out, 33), 48u);
  EXPECT_EQ(std::string(out.begin() + 37, out.begin() + 41), "PLTE");
  EXPECT_EQ(Bytes(out.begin() + 41, out.begin() + 47), (Bytes{0, 0, 0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::string(out.end() - 8, out.end() - 4), "IEND");

  test::TempDir dir;
  test::WriteBytes(dir / "p.png", out);
  EXPECT_EQ(test::PilCheck(dir / "p.png", 3, 2, {0, 1, 2, 10, 6, 7}), "ok\n");
}

TEST_F(PngEncoderTest, RefusedPictureComesBackAsItsReason) {
  // libpng's own complaint, through the jump back; nothing is kept.
  const std::vector<PngColour> palette = C64Palette();
  Bytes out = {1, 2, 3};
  // A width of 0 needs 0 pixel bytes, so the empty span passes the size check and the picture
  // reaches libpng.
  std::optional<std::string> failure = EncodePng({0, 1, palette, {}}, out);
  EXPECT_EQ(failure, "png: Invalid IHDR data");
  EXPECT_TRUE(out.empty());
  // The encoder works again after it.
  const Bytes pixels = {0x10};
  EXPECT_EQ(EncodePng({1, 1, palette, pixels}, out), std::nullopt);
  EXPECT_FALSE(out.empty());
}

TEST_F(PngEncoderTest, TooFewPixelBytesIsABrokenInvariant) {
  const std::vector<PngColour> palette = C64Palette();
  const Bytes pixels(3, 0);  // 4 x 2 needs 4
  Bytes out;
  EXPECT_THROW(EncodePng({4, 2, palette, pixels}, out), InternalFailure);
}

TEST_F(PngEncoderTest, MissingLibrary) {
  struct Case {
    const char* library;
    std::string failure;
  };
  const Case cases[] = {
      {"libpng-missing.so.9",
       "unable to load the PNG library libpng-missing.so.9: cannot open shared object file: "
       "No such file or directory (Debian's package libpng16-16)"},
      // A library that is there but is no libpng.
      {"libz.so.1", "PNG library libz.so.1 without png_create_info_struct"},
  };
  const std::vector<PngColour> palette = C64Palette();
  const Bytes pixels = {0x10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    UsePngLibrary(c.library);
    EXPECT_EQ(LoadPng(), c.failure);
    Bytes out;
    EXPECT_EQ(EncodePng({1, 1, palette, pixels}, out), c.failure);
  }
  UsePngLibrary("libpng16.so.16");
  EXPECT_EQ(LoadPng(), std::nullopt);
  // An empty name is the system's library again, after one that failed too.
  UsePngLibrary("libz.so.1");
  EXPECT_NE(LoadPng(), std::nullopt);
  UsePngLibrary("");
  EXPECT_EQ(LoadPng(), std::nullopt);
}

}  // namespace
}  // namespace geos
