#include "picture/png_runs.h"

#include <zlib.h>

#include <fstream>

#include "picture/palette.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, std::size_t size, int& result) {
  std::vector<uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  result = uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  out.resize(length);
  return out;
}

// zlib's inflate reads back every kind of data, checksum included: runs
// longer than one match, copies from the line above, bytes that match
// nothing, and the edges of the lengths and distances.
TEST(PngRunsTest, DeflateFixedInflatesToItsData) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::size_t stride;
  };
  std::vector<uint8_t> noise(3000), lines, edges;
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (int y = 0; y < 40; ++y)
    for (int k = 0; k < 41; ++k)
      lines.push_back(static_cast<uint8_t>(k == 0 ? 0 : (k * 7) ^ (y / 5)));
  for (int n : {1, 2, 3, 4, 10, 11, 257, 258, 259, 517, 1000})
    edges.insert(edges.end(), static_cast<std::size_t>(n), static_cast<uint8_t>(n));
  const Case cases[] = {
      {"nothing", {}, 41},
      {"one byte", {0xFF}, 41},
      {"a long run", std::vector<uint8_t>(70000, 0), 0},
      {"runs of every length class", edges, 0},
      {"noise", noise, 41},
      {"lines like the one above", lines, 41},
      {"a stride past the data", {1, 2, 3, 1, 2, 3}, 5000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> stream;
    DeflateFixed(c.data, c.stride, stream);
    int result = Z_OK;
    EXPECT_EQ(Inflated(stream, c.data.size(), result), c.data) << c.what;
    EXPECT_EQ(result, Z_OK) << c.what;
  }
  // Runs and repeated lines are what it is for: they shrink.
  std::vector<uint8_t> stream;
  DeflateFixed(lines, 41, stream);
  EXPECT_LT(stream.size(), lines.size() / 4);
}

class PngRunsFileTest : public PictureTest {
 protected:
  test::TempDir dir;
};

// A picture narrower than its lines' bytes: the bits past the width are no pixels.
TEST_F(PngRunsFileTest, PngReadsBackInItsTwoColours) {
  const uint32_t width = 21, height = 5;
  const std::size_t rowBytes = 3;
  std::vector<uint8_t> pixels(rowBytes * height);
  std::vector<uint8_t> colours;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t px = 0; px < width; ++px) {
      const bool set = (px * 3 + y) % 4 == 0;
      if (set) pixels[y * rowBytes + px / 8] |= static_cast<uint8_t>(0x80 >> (px % 8));
      colours.push_back(set ? 6 : 1);  // blue on white, as C64 colour numbers
    }
  const auto& c64 = PaletteRecord(kC64Palette).colours;
  const PngColour twoColours[2] = {{c64[1].red, c64[1].green, c64[1].blue},
                                   {c64[6].red, c64[6].green, c64[6].blue}};
  std::vector<uint8_t> png;
  EncodeTwoColourPng(width, height, pixels, rowBytes, twoColours, png);
  ASSERT_GT(png.size(), 25u);
  EXPECT_EQ(png[24], 1);  // IHDR's bit depth
  const std::string name = dir / "runs.png";
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  EXPECT_EQ(test::PilCheck(name, static_cast<int>(width), static_cast<int>(height), colours),
            "ok\n");
}

}  // namespace
}  // namespace geos
