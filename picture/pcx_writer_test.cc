#include "picture/pcx_writer.h"

#include <filesystem>

#include "host/files.h"
#include "picture/palette.h"
#include "tests/support/runner.h"
#include "tests/support/picture_fixture.h"

namespace geos {
namespace {

using test::Bytes;

class PcxTest : public PictureTest {
 protected:
  // Writes one image into a fresh file and returns its bytes after the header.
  Bytes WriteOne(const PlaneImage& image, int width) {
    std::string name = dir / "one.pcx";
    PcxWriter writer(PlainFile);
    EXPECT_EQ(writer.Create(name, kC64Palette, uint16_t(width)), std::nullopt);
    EXPECT_EQ(writer.WriteImage(image), std::nullopt);
    EXPECT_EQ(writer.Close(), std::nullopt);
    Bytes file = test::ReadBytes(name);
    header = Bytes(file.begin(), file.begin() + kPcxHeaderSize);
    return Bytes(file.begin() + kPcxHeaderSize, file.end());
  }
  int Word(int offset) const { return header[offset] | header[offset + 1] << 8; }
  test::TempDir dir;
  Bytes header;
};

// One line whose four plane rows are given, bit 3's row first.
PlaneImage Line(int width, const std::vector<Bytes>& rowsBit3First) {
  PlaneImage image;
  image.Resize(width, 1);
  for (int p = 0; p < 4; ++p)
    std::copy(rowsBit3First[p].begin(), rowsBit3First[p].end(), image.PlaneRow(0, 3 - p));
  return image;
}

TEST_F(PcxTest, RunEncoding) {
  struct Case {
    const char* what;
    int width;
    std::vector<Bytes> rows;  // bit 3, 2, 1, 0
    Bytes encoded;
  };
  const Case cases[] = {
      {"160 equal bytes",
       320,
       {Bytes(40, 0), Bytes(40, 0), Bytes(40, 0), Bytes(40, 0)},
       {0xFF, 0x00, 0xFF, 0x00, 0xE2, 0x00}},
      {"a single byte of 0xC0 and more is counted",
       8,
       {{0}, {0}, {0}, {0xC5}},
       {0xC1, 0xC5, 0xC3, 0x00}},
      {"planes go bit 0 first", 8, {{4}, {3}, {2}, {1}}, {1, 2, 3, 4}},
      {"a run crosses plane rows",
       16,
       {{9, 9}, {9, 9}, {5, 9}, {0x3F, 5}},
       {0x3F, 0xC2, 0x05, 0xC5, 0x09}},
      {"two 0x3F", 16, {{1, 1}, {1, 1}, {1, 1}, {0x3F, 0x3F}}, {0xC2, 0x3F, 0xC6, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WriteOne(Line(c.width, c.rows), c.width), c.encoded);
    EXPECT_EQ(Word(pcx::kYmax), 0);
  }
}

TEST_F(PcxTest, RunsEndWithTheLine) {
  PlaneImage image;
  image.Resize(8, 2);  // all zero: 4 equal bytes per line
  EXPECT_EQ(WriteOne(image, 8), (Bytes{0xC4, 0, 0xC4, 0}));
  EXPECT_EQ(Word(pcx::kYmax), 1);
}

TEST_F(PcxTest, Header) {
  PlaneImage image;
  image.Resize(72, 16);
  WriteOne(image, 72);
  const Bytes expected = {
      0x0A,
      0x02,
      0x01,
      0x01,  // PCX, version 2 (with palette), run-length, 1 bit per plane
      0x00,
      0x00,
      0x00,
      0x00,  // xmin, ymin
      0x47,
      0x00,
      0x0F,
      0x00,  // xmax 71, ymax 15
      0x00,
      0x00,
      0x00,
      0x00,  // no resolution
      // The Commodore 64 colours.
      0x00,
      0x00,
      0x00,
      0xFF,
      0xFF,
      0xFF,
      0xFF,
      0x00,
      0x00,
      0x00,
      0xFF,
      0xFF,
      0xFF,
      0x00,
      0xFF,
      0x00,
      0xFF,
      0x00,
      0x00,
      0x00,
      0xFF,
      0xFF,
      0xFF,
      0x00,
      0xFF,
      0x66,
      0x00,
      0xAA,
      0x44,
      0x00,
      0xFF,
      0x77,
      0x77,
      0x55,
      0x55,
      0x55,
      0x88,
      0x88,
      0x88,
      0x99,
      0xFF,
      0x99,
      0x99,
      0x99,
      0xFF,
      0xBB,
      0xBB,
      0xBB,
      0x00,
      0x04,  // reserved, 4 planes
      0x09,
      0x00,  // 9 bytes per plane line: odd, not padded
      0x01,
      0x00,  // palette information
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
  };
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(header, expected);
}

TEST_F(PcxTest, LargeImagesGoThroughTheBuffer) {
  // 200 lines of noise: far more than 4096 bytes, several flushes.
  PlaneImage image;
  image.Resize(320, 200);
  uint32_t x = 1;
  for (uint8_t& b : image.pixels) b = uint8_t((x = x * 1103515245u + 12345u) >> 20);
  Bytes data = WriteOne(image, 320);
  EXPECT_GT(data.size(), 3u * kPcxBufferSize);
  EXPECT_EQ(Word(pcx::kYmax), 199);
  // Decoding the runs line by line gives back every plane row, bit 0 first.
  std::size_t at = 0;
  for (int y = 0; y < 200; ++y) {
    Bytes line;
    while (line.size() < 160) {
      int n = 1;
      uint8_t v = data.at(at++);
      if (v >= 0xC0) {
        n = v - 0xC0;
        v = data.at(at++);
      }
      line.insert(line.end(), n, v);
    }
    ASSERT_EQ(line.size(), 160u) << "a run crossed into line " << y + 1;
    for (int bit = 0; bit < 4; ++bit)
      ASSERT_TRUE(
          std::equal(line.begin() + 40 * bit, line.begin() + 40 * bit + 40, image.PlaneRow(y, bit)))
          << y << " " << bit;
  }
  EXPECT_EQ(at, data.size());
}

}  // namespace
}  // namespace geos
