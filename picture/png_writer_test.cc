#include "picture/png_writer.h"

#include <filesystem>

#include "host/files.h"
#include "picture/palette.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"
#include "tests/support/picture_fixture.h"

namespace geos {
namespace {

using test::Bytes;

// Reads a number as PNG stores it, highest byte first: 00 00 00 0B gives 11. A file cut short
// throws from at() instead of being read past its end.
uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
         uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

class PngTest : public PictureTest {
 protected:
  void TearDown() override { UsePngLibrary("libpng16.so.16"); }
  // A writer whose files stay in memory; the last one made is `file`.
  PngWriter MemoryWriter() {
    // Each request for a file is noted in names, so an empty list shows that Create gave up before
    // asking for one.
    return PngWriter([this](const std::string& name) {
      names.push_back(name);
      auto made = OutputFile::InMemory(name);
      file = &made->File();
      return made;
    });
  }
  test::TempDir dir;
  std::vector<std::string> names;
  HostFile* file = nullptr;
};

// A plane image of one line whose pixels have these colours.
PlaneImage LineOf(const std::vector<int>& colours) {
  PlaneImage image;
  image.Resize(static_cast<int>(colours.size()), 1);
  // Pixel x is bit 7 - x % 8 of byte x / 8: colour 5 at x = 9 sets 0x40 in byte 1 of planes 0 and
  // 2. Bits are only set here, so the planes must start as zeros.
  for (std::size_t x = 0; x < colours.size(); ++x)
    for (int bit = 0; bit < 4; ++bit)
      if ((colours[x] >> bit) & 1) image.PlaneRow(0, bit)[x / 8] |= uint8_t(0x80 >> (x % 8));
  return image;
}

TEST_F(PngTest, PackedTwoPixelsToAByte) {
  struct Case {
    std::vector<int> colours;
    Bytes packed;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, {0x01, 0x23, 0x45, 0x67}},
      {{15, 14, 13, 12, 11, 10, 9, 8}, {0xFE, 0xDC, 0xBA, 0x98}},
      {{1, 0, 0, 0, 0, 0, 0, 8, 6, 6, 6, 6, 6, 6, 6, 11},
       {0x10, 0x00, 0x00, 0x08, 0x66, 0x66, 0x66, 0x6B}},
      // An odd width: the half byte after the last pixel is not the picture's.
      {{9, 3, 5}, {0x93, 0x50}},
      // Whole groups of eight pixels, then the rest of the line.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xB0}},
      {{15, 0, 15, 0, 15, 0, 15, 0, 7, 7, 7, 7, 7, 7, 7, 7, 1, 2},
       {0xF0, 0xF0, 0xF0, 0xF0, 0x77, 0x77, 0x77, 0x77, 0x12}},
  };
  for (const Case& c : cases) {
    Bytes out(c.packed.size(), 0xEE);
    PackPngLine(LineOf(c.colours), 0, out.data());
    EXPECT_EQ(out, c.packed) << c.colours.size();
  }
}

TEST_F(PngTest, LinesOfEveryImageMakeOnePicture) {
  PngWriter writer(PlainFile);
  const std::string name = dir / "ALBUM.05.PNG";
  ASSERT_EQ(writer.Create(name, kC64Palette, 16), std::nullopt);
  EXPECT_TRUE(writer.IsOpen());
  PlaneImage card;
  card.Resize(16, 8);
  PlaneImage shortCard;
  shortCard.Resize(16, 3);
  ASSERT_EQ(writer.WriteImage(card), std::nullopt);
  ASSERT_EQ(writer.WriteImage(shortCard), std::nullopt);
  EXPECT_EQ(writer.Lines(), 11);
  EXPECT_FALSE(std::filesystem::exists(name)) << "nothing is there before the file is whole";
  ASSERT_EQ(writer.Close(), std::nullopt);
  EXPECT_FALSE(writer.IsOpen());

  const Bytes png = test::ReadBytes(name);
  // Eight signature bytes and a four-byte length precede the chunk type at 12; the width follows
  // at 16, the height at 20.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 16u);
  EXPECT_EQ(BigEndian(png, 20), 11u);
  EXPECT_EQ(png.at(24), 4) << "bits per pixel";
  EXPECT_EQ(png.at(25), 3) << "indexed colours";
  // The palette of the record, as in the PCX header.
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
  const ScreenPalette& c64 = PaletteRecord(kC64Palette);
  // Entry i starts at 41 + 3 * i, so colour 15 fills bytes 86 to 88.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(png.at(41 + 3 * i), c64.colours[i].red) << i;
    EXPECT_EQ(png.at(42 + 3 * i), c64.colours[i].green) << i;
    EXPECT_EQ(png.at(43 + 3 * i), c64.colours[i].blue) << i;
  }
}

TEST_F(PngTest, MissingLibraryBeforeAnyFile) {
  UsePngLibrary("libpng-missing.so.9");
  PngWriter writer = MemoryWriter();
  WriteFailure failure = writer.Create("x.png", kC64Palette, 8);
  ASSERT_TRUE(failure);
  // Only the start is compared, as the reason after the colon varies with the system.
  EXPECT_EQ(failure->rfind("unable to load the PNG library libpng-missing.so.9: ", 0), 0u)
      << *failure;
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace geos
