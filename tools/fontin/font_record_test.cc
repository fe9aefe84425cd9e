#include "tools/fontin/font_record.h"

#include <gtest/gtest.h>

#include "tools/fontin/font_file.h"

namespace geos {
namespace {

// Every character one pixel wide but "!", which is three wide with its
// middle pixel set in row 1.
GeosSize Small(int size = 2) {
  GeosSize s;
  s.size = size;
  s.baseline = 1;
  for (GeosGlyph& g : s.glyphs) g = {1, std::vector<uint8_t>(static_cast<std::size_t>(size), 0)};
  s.glyphs[1] = {3, std::vector<uint8_t>(static_cast<std::size_t>(3 * size), 0)};
  if (size >= 2) s.glyphs[1].pixels[4] = 1;
  return s;
}

TEST(FontRecord, HeaderIndexAndStreamAsFontoutReadsThem) {
  std::vector<uint8_t> r = FontRecordBytes(Small());
  const int bits = 94 + 3;
  const int bpl = (bits + 7) / 8;
  ASSERT_EQ(r.size(), static_cast<std::size_t>(200 + 2 * bpl));
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 8),
            (std::vector<uint8_t>{1, static_cast<uint8_t>(bpl), 0, 2, 8, 0, 200, 0}));
  EXPECT_EQ(r[8] | r[9] << 8, 0);         // space at bit 0
  EXPECT_EQ(r[10] | r[11] << 8, 1);       // "!" at bit 1
  EXPECT_EQ(r[12] | r[13] << 8, 4);       // '"' after the three pixels of "!"
  EXPECT_EQ(r[198] | r[199] << 8, bits);  // the word of 127 ends 126
  // "!"'s middle pixel in row 1: bit 2 of the row, 0x20 of its first byte.
  EXPECT_EQ(r[200 + bpl], 0x20);
  EXPECT_EQ(r[200], 0);
}

TEST(FontRecord, LimitsOfGeos) {
  struct Case {
    GeosSize size;
    std::string fault;
  };
  GeosSize wide = Small();
  wide.glyphs['W' - 32].width = 249;
  wide.glyphs['W' - 32].pixels.assign(249 * 2, 0);
  GeosSize widest = Small();
  widest.glyphs['W' - 32].width = 248;
  widest.glyphs['W' - 32].pixels.assign(248 * 2, 0);
  // 95 characters of 100 pixels: 1,188 bytes a row, 55 rows: 65,540 bytes.
  GeosSize large = Small(55);
  for (GeosGlyph& g : large.glyphs) g = {100, std::vector<uint8_t>(100 * 55, 0)};
  const Case cases[] = {
      {Small(0), "size 0 out of range [1 to 63]"},
      {Small(64), "size 64 out of range [1 to 63]"},
      {wide, "character \"W\" too wide [249 pixels, at most 248]"},
      {widest, ""},
      {large, "size 55 too large [record of 65540 bytes, at most 64770]"},
      {Small(63), ""},
  };
  for (const Case& c : cases) {
    std::optional<std::string> fault = SizeFault(c.size);
    EXPECT_EQ(fault.value_or(""), c.fault);
  }
}

TEST(FontFile, ClassNameIsTheNamePaddedToTwelveAndTheVersion) {
  EXPECT_EQ(FontClassName("Roma"), "Roma        V1.0");
  EXPECT_EQ(FontClassName("LW_Barrows_GE"), "LW_Barrows_GE V1.0");
  EXPECT_EQ(FontClassName("SixteenCharsLong"), "SixteenCharsLon V1.0");
}

}  // namespace
}  // namespace geos
