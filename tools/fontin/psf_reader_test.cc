#include "tools/fontin/psf_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace geos {
namespace {

bool Any(char32_t) { return true; }

// PSF 1 of 256 glyphs of 8 rows; glyph 'H' drawn, standing on row 5.
std::vector<uint8_t> Psf1(uint8_t mode = 0, const std::vector<uint8_t>& table = {}) {
  std::vector<uint8_t> out = {0x36, 0x04, mode, 8};
  for (int g = 0; g < 256; ++g) {
    for (int y = 0; y < 8; ++y) out.push_back(g == 'H' && y >= 1 && y <= 5 ? 0x82 : 0);
  }
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

void Dword(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Psf2(uint32_t count, uint32_t width, uint32_t height, uint32_t flags,
                          const std::string& table, uint32_t headerSize = 32) {
  std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  uint32_t charSize = height * ((width + 7) / 8);
  for (uint32_t v : {0u, headerSize, flags, count, charSize, height, width}) Dword(out, v);
  out.resize(headerSize, 0);
  for (uint32_t i = 0; i < count * charSize; ++i) out.push_back(static_cast<uint8_t>(i));
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

TEST(PsfReader, Psf1WithoutTableIsCodePage437AndStandsWhereHEnds) {
  PcFontResult r = ReadPsf(Psf1(), Any);
  ASSERT_TRUE(r.font) << r.fault;
  EXPECT_EQ(r.font->size, 8);
  EXPECT_EQ(r.font->ascent, 6);  // "H" ends on row 5
  EXPECT_EQ(r.font->glyphCount, 256);
  ASSERT_TRUE(r.font->glyphs.count(U'\u00C4'));  // code page 437's 0x8E
  const PcGlyph& h = r.font->glyphs.at('H');
  EXPECT_EQ(h.advance, 8);
  EXPECT_EQ(h.yOffset, 6 - 8);
  EXPECT_TRUE(h.Set(0, 1));
  EXPECT_TRUE(h.Set(6, 5));
  EXPECT_FALSE(h.Set(1, 1));
}

TEST(PsfReader, UnicodeTablesOfBothVersionsPlaceTheGlyphs) {
  // PSF 1: glyph 0 is "A" and also "B"; glyph 1 a sequence only; the rest nothing.
  std::vector<uint8_t> table = {'A', 0, 'B', 0, 0xFF, 0xFF, 0xFE, 0xFF, 'C', 0, 0xFF, 0xFF};
  for (int g = 2; g < 256; ++g) table.insert(table.end(), {0xFF, 0xFF});
  PcFontResult one = ReadPsf(Psf1(0x02, table), Any);
  ASSERT_TRUE(one.font) << one.fault;
  EXPECT_EQ(one.font->glyphs.size(), 2u);
  EXPECT_TRUE(one.font->glyphs.count('A') && one.font->glyphs.count('B'));

  PcFontResult two = ReadPsf(Psf2(2, 10, 3, 1,
                                  "x\xFF\xC3\x84\xFE"
                                  "ab\xFF"),
                             Any);
  ASSERT_TRUE(two.font) << two.fault;
  EXPECT_EQ(two.font->size, 3);
  ASSERT_EQ(two.font->glyphs.size(), 2u);
  const PcGlyph& umlaut = two.font->glyphs.at(U'\u00C4');
  EXPECT_EQ(umlaut.width, 10);
  // Glyph 1's bytes are 6 to 11: row 0 is 0x06 0x07.
  EXPECT_TRUE(umlaut.Set(5, 0));
  EXPECT_TRUE(umlaut.Set(6, 0));
  EXPECT_FALSE(umlaut.Set(4, 0));
}

TEST(PsfReader, DamageIsNamed) {
  std::vector<uint8_t> cut = Psf1();
  cut.resize(100);
  struct Case {
    std::vector<uint8_t> bytes;
    std::string fault;
  };
  const Case cases[] = {
      {{0x36, 0x04, 0}, "damaged PSF font [header]"},
      {cut, "damaged PSF font [cut off]"},
      {{0x36, 0x04, 0, 0}, "damaged PSF font [header]"},
      {Psf1(0x02, {'A', 0}), "damaged PSF font [unicode table cut off]"},
      {Psf2(2, 8, 4, 1, "a\xFF"), "damaged PSF font [unicode table cut off]"},
      {Psf2(1, 8, 4, 1, "\x80\xFF"), "damaged PSF font [bad unicode table]"},
      {Psf2(1, 0, 4, 0, ""), "damaged PSF font [header]"},
      {Psf2(1, 8, 4, 0, "", 16), "damaged PSF font [header]"},
      {{0x72, 0xB5, 0x4A, 0x86, 0}, "damaged PSF font [header]"},
      {{1, 2, 3}, "not a PSF font"},
  };
  for (const Case& c : cases) {
    PcFontResult r = ReadPsf(c.bytes, Any);
    EXPECT_FALSE(r.font) << c.fault;
    EXPECT_EQ(r.fault, c.fault);
  }
  // Glyphs counted far beyond the bytes: refused, not allocated.
  std::vector<uint8_t> huge = Psf2(1, 8, 4, 0, "");
  huge[16] = 0xFF;
  huge[17] = 0xFF;
  EXPECT_EQ(ReadPsf(huge, Any).fault, "damaged PSF font [cut off]");
  // A header that says it ends past the file.
  std::vector<uint8_t> header = Psf2(1, 8, 4, 0, "");
  header[9] = 0x04;
  EXPECT_EQ(ReadPsf(header, Any).fault, "damaged PSF font [cut off]");
}

TEST(PsfReader, EveryShorterFileIsRefused) {
  std::vector<uint8_t> whole = Psf2(3, 9, 5, 1,
                                    "a\xFF"
                                    "b\xFF"
                                    "c\xFF");
  ASSERT_TRUE(ReadPsf(whole, Any).font);
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(ReadPsf(cut, Any).font) << n;
  }
}

}  // namespace
}  // namespace geos
