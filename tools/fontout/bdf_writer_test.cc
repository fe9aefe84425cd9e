#include "tools/fontout/bdf_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frame/text.h"
#include "tools/fontout/font_export.h"
#include "tools/fontout/font_strike.h"

namespace geos {
namespace {

// Eight pixels gathered at once give the byte gathered one at a time: the
// first pixel in bit 7, only as many as there are.
TEST(BdfWriterTest, PixelsGiveTheirByteFirstPixelHighest) {
  const struct {
    std::vector<uint8_t> pixels;
    uint8_t byte;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, 0}, 0x80},
      {{0, 0, 0, 0, 0, 0, 0, 1}, 0x01},
      {{1, 1, 1, 1, 1, 1, 1, 1}, 0xFF},
      {{0, 1, 0, 1, 1, 0, 1, 0}, 0x5A},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0x00},
      {{1, 0, 1}, 0xA0},
      {{1}, 0x80},
      {{0, 1, 1, 1, 1, 1, 1}, 0x7E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelByte(c.pixels.data(), static_cast<int>(c.pixels.size())), c.byte)
        << c.pixels.size() << " pixels";
  }
  // Every byte's pixels, gathered whole and one less.
  for (int byte = 0; byte < 256; ++byte) {
    uint8_t pixels[8];
    for (int i = 0; i < 8; ++i) pixels[i] = static_cast<uint8_t>((byte >> (7 - i)) & 1);
    ASSERT_EQ(PixelByte(pixels, 8), byte);
    ASSERT_EQ(PixelByte(pixels, 7), byte & 0xFE);
  }
}

// Gathering a short group with eight bytes readable gives what gathering it
// pixel by pixel does: every count, the pixels past it set or not, and
// pixel bytes other than 0 and 1 (only bit 0 counts).
TEST(BdfWriterTest, PixelsGatheredAtOnceAreThoseGatheredOneByOne) {
  uint32_t seed = 11;
  for (int round = 0; round < 2000; ++round) {
    uint8_t pixels[8];
    for (uint8_t& p : pixels) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>(seed >> 16);
    }
    for (int count = 0; count <= 8; ++count) {
      unsigned plain = 0;
      for (int i = 0; i < count; ++i) plain |= (pixels[i] & 1u) << (7 - i);
      ASSERT_EQ(PixelByteWithin(pixels, count, 8), plain) << count << " pixels";
      ASSERT_EQ(PixelByteWithin(pixels, count, static_cast<std::size_t>(count)), plain);
      ASSERT_EQ(PixelByte(pixels, count), plain);
    }
  }
}

TEST(BdfWriterTest, CodePointsFollowTheFontsCharacterTable) {
  struct Case {
    uint8_t geos;
    char32_t english;
    char32_t german;
  };
  const Case cases[] = {
      {' ', 0x20, 0x20},  {'A', 0x41, 0x41}, {'@', 0x40, 0xA7}, {'[', 0x5B, 0xC4},
      {'\\', 0x5C, 0xD6}, {']', 0x5D, 0xDC}, {'{', 0x7B, 0xE4}, {'|', 0x7C, 0xF6},
      {'}', 0x7D, 0xFC},  {'~', 0x7E, 0xDF}, {'^', 0x5E, 0x5E}, {'`', 0x60, 0x60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePointOf(c.geos, kEnglish), c.english) << c.geos;
    EXPECT_EQ(CodePointOf(c.geos, kGerman), c.german) << c.geos;
  }
}

TEST(BdfWriterTest, FamilyIsWhatAnXFontNameCanCarry) {
  struct Case {
    std::string geos;
    std::string family;
  };
  // Hyphens separate the fields of an X font name and '*' and '?' are its wildcards, so they
  // become underscores. The byte 0xA0 ends the name, blanks around it go, and an empty result
  // becomes Unnamed.
  const Case cases[] = {
      {"Roma", "Roma"},
      {"LW_Roma\xA0\xA0\xA0", "LW_Roma"},
      {"New-York*?,\"x", "New_York____x"},
      {"  Two Words \xA0junk", "Two Words"},
      {"Umlaut\x8E\x01", "Umlaut__"},
      {"\xA0", "Unnamed"},
      {"   ", "Unnamed"},
  };
  for (const Case& c : cases) EXPECT_EQ(BdfFamily(c.geos), c.family) << c.geos;
}

TEST(BdfWriterTest, SizeFileNamesPutTheSizeBeforeTheExtension) {
  struct Case {
    std::string output;
    int size;
    std::string file;
  };
  // Two digits are a minimum, so 100 keeps all three; dots in the directory or earlier in the name
  // do not count.
  const Case cases[] = {
      {"Roma.bdf", 9, "Roma.09.bdf"},
      {"fonts/Roma.BDF", 12, "fonts/Roma.12.BDF"},
      {"a.b/x.y.Bdf", 100, "a.b/x.y.100.Bdf"},
      {"x.png", 0, "x.00.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeFileName(c.output, c.size), c.file);
}

TEST(BdfWriterTest, KindComesFromTheExtensionInAnyCase) {
  EXPECT_EQ(ExportKindOf("x.bdf"), ExportKind::kBdf);
  EXPECT_EQ(ExportKindOf("dir/X.BdF"), ExportKind::kBdf);
  EXPECT_EQ(ExportKindOf("x.FNT"), std::nullopt);
  EXPECT_EQ(ExportKindOf("bdf"), std::nullopt);
  EXPECT_EQ(ExportKindOf("x.bdf/y.FNT"), std::nullopt);
}

// Size 3 with its base line on the middle row: a blank space of 2 pixels and
// a 9-pixel "A" whose rows need two bytes.
FontStrike SmallStrike() {
  FontStrike s;
  s.size = 3;
  s.height = 3;
  s.baseline = 1;
  s.glyphs.push_back({' ', 2, std::vector<uint8_t>(6, 0)});
  std::vector<uint8_t> a = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1,
                            1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1};
  s.glyphs.push_back({'[', 9, a});
  return s;
}

TEST(BdfWriterTest, WholeFileOfASmallSize) {
  // The average width is in tenths of a pixel: (2 + 9) / 2 = 5.5 gives 55. SWIDTH is in
  // thousandths of the size: 2 * 1000 / 3 rounds to 667. Bitmap rows are padded to whole bytes, so
  // the nine pixels 100000001 become 8080.
  const std::string want =
      "STARTFONT 2.1\n"
      "FONT -GEOS-Tiny-Medium-R-Normal--3-30-72-72-P-55-ISO10646-1\n"
      "SIZE 3 72 72\n"
      "FONTBOUNDINGBOX 9 3 0 -1\n"
      "STARTPROPERTIES 17\n"
      "FOUNDRY \"GEOS\"\n"
      "FAMILY_NAME \"Tiny\"\n"
      "WEIGHT_NAME \"Medium\"\n"
      "SLANT \"R\"\n"
      "SETWIDTH_NAME \"Normal\"\n"
      "ADD_STYLE_NAME \"\"\n"
      "PIXEL_SIZE 3\n"
      "POINT_SIZE 30\n"
      "RESOLUTION_X 72\n"
      "RESOLUTION_Y 72\n"
      "SPACING \"P\"\n"
      "AVERAGE_WIDTH 55\n"
      "CHARSET_REGISTRY \"ISO10646\"\n"
      "CHARSET_ENCODING \"1\"\n"
      "FONT_ASCENT 2\n"
      "FONT_DESCENT 1\n"
      "DEFAULT_CHAR 32\n"
      "ENDPROPERTIES\n"
      "CHARS 2\n"
      "STARTCHAR uni0020\nENCODING 32\nSWIDTH 667 0\nDWIDTH 2 0\nBBX 2 3 0 -1\n"
      "BITMAP\n00\n00\n00\nENDCHAR\n"
      "STARTCHAR uni00C4\nENCODING 196\nSWIDTH 3000 0\nDWIDTH 9 0\nBBX 9 3 0 -1\n"
      "BITMAP\n8080\n7F00\nC180\nENDCHAR\n"
      "ENDFONT\n";
  EXPECT_EQ(BdfText(SmallStrike(), {"Tiny", kGerman}), want);
}

// A glyph's rows as they are written, for every width from 1 to 150 (narrow
// glyphs, whose last rows lack eight bytes after them; whole groups of eight
// pixels, runs of eight of them, and a short group after), random pixels
// other than 0 and 1 among them: the hexadecimal bytes gathered pixel by
// pixel.
TEST(BdfWriterTest, RowsOfEveryWidthAreTheirPixelsBitByBit) {
  uint32_t seed = 5;
  for (int width = 1; width <= 150; ++width) {
    FontStrike s;
    s.size = 3;
    s.height = 12;
    s.baseline = 1;
    StrikeGlyph g{'A', width, std::vector<uint8_t>(static_cast<std::size_t>(12 * width))};
    for (uint8_t& p : g.pixels) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>(seed >> 16);
    }
    std::string rows = "BITMAP\n";
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < width; x += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8 && x + i < width; ++i)
          byte |= (g.pixels[static_cast<std::size_t>(y * width + x + i)] & 1u) << (7 - i);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        rows += hex;
      }
      rows += "\n";
    }
    s.glyphs.push_back(std::move(g));
    const std::string bdf = BdfText(s, {"Tiny", kEnglish});
    ASSERT_NE(bdf.find("\n" + rows + "ENDCHAR\n"), std::string::npos) << "width " << width;
  }
}

TEST(BdfWriterTest, BaseLineBelowTheLastRowLeavesNoDescent) {
  FontStrike s = SmallStrike();
  s.baseline = 3;  // the header allows a base line one past the last row
  std::string bdf = BdfText(s, {"Tiny", kEnglish});
  // The ascent is 3 + 1 = 4 for three rows, so the box starts 4 - 3 = 1 pixel above the origin and
  // the descent stays at 0.
  EXPECT_NE(bdf.find("\nFONTBOUNDINGBOX 9 3 0 1\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nFONT_ASCENT 4\nFONT_DESCENT 0\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nBBX 9 3 0 1\n"), std::string::npos);
}

TEST(BdfWriterTest, DefaultCharIsTheFirstCharacterWhenThereIsNoSpace) {
  FontStrike s = SmallStrike();
  // Only '[' is left, and its code point depends on the face's language.
  s.glyphs.erase(s.glyphs.begin());
  EXPECT_NE(BdfText(s, {"Tiny", kGerman}).find("\nDEFAULT_CHAR 196\n"), std::string::npos);
  EXPECT_NE(BdfText(s, {"Tiny", kEnglish}).find("\nDEFAULT_CHAR 91\n"), std::string::npos);
}

// One width for every character: "M" in the X name and in SPACING. An empty
// glyph (width 0) is written without box or rows, and its width of 0 makes
// the font proportional again.
TEST(BdfWriterTest, SpacingAndEmptyGlyphs) {
  FontStrike s = SmallStrike();
  s.glyphs[1] = {'[', 2, std::vector<uint8_t>(6, 1)};
  std::string bdf = BdfText(s, {"Tiny", kEnglish});
  EXPECT_NE(bdf.find("\nFONT -GEOS-Tiny-Medium-R-Normal--3-30-72-72-M-20-ISO10646-1\n"),
            std::string::npos)
      << bdf;
  EXPECT_NE(bdf.find("\nSPACING \"M\"\n"), std::string::npos);
  s.glyphs.push_back({'a', 0, {}});
  bdf = BdfText(s, {"Tiny", kEnglish});
  EXPECT_NE(bdf.find("-72-72-P-13-ISO10646-1\n"), std::string::npos) << bdf;
  EXPECT_NE(bdf.find("\nSPACING \"P\"\n"), std::string::npos);
  EXPECT_NE(bdf.find("\nCHARS 3\n"), std::string::npos);
  EXPECT_NE(bdf.find("STARTCHAR uni0061\nENCODING 97\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\n"
                     "BITMAP\nENDCHAR\nENDFONT\n"),
            std::string::npos)
      << bdf;
}

}  // namespace
}  // namespace geos
