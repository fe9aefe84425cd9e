#include "tools/fontin/bdf_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace geos {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool Any(char32_t) { return true; }

const std::string kHead =
    "STARTFONT 2.1\nCOMMENT made here\nFONTBOUNDINGBOX 6 9 0 -2\n"
    "STARTPROPERTIES 3\nFAMILY_NAME \"Say \"\"Hi\"\"\"\nPIXEL_SIZE 9\nFONT_ASCENT 7\n"
    "ENDPROPERTIES\nCHARS 2\n";
const std::string kGlyphA =
    "STARTCHAR A\nENCODING 65\nDWIDTH 6 0\nBBX 5 3 1 -1\nBITMAP\nF8\n88\n50\nENDCHAR\n";

TEST(BdfReader, ReadsTheFontsMetricsAndTheGlyphsAskedFor) {
  const std::string text =
      kHead + kGlyphA +
      "STARTCHAR x\nENCODING 1000\nDWIDTH 3 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
  PcFontResult r = ReadBdf(Bytes(text), [](char32_t c) { return c < 128; });
  ASSERT_TRUE(r.font) << r.fault;
  EXPECT_EQ(r.font->family, "Say \"Hi\"");
  EXPECT_EQ(r.font->size, 9);
  EXPECT_EQ(r.font->ascent, 7);
  EXPECT_EQ(r.font->glyphCount, 2);
  ASSERT_EQ(r.font->glyphs.size(), 1u);  // 1000 was not asked for
  const PcGlyph& a = r.font->glyphs.at('A');
  EXPECT_EQ(a.advance, 6);
  EXPECT_EQ(a.width, 5);
  EXPECT_EQ(a.height, 3);
  EXPECT_EQ(a.xOffset, 1);
  EXPECT_EQ(a.yOffset, -1);
  EXPECT_EQ(a.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(BdfReader, WithoutPropertiesTheBoundingBoxGivesSizeAndAscent) {
  const std::string text =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 6 9 0 -2\nCHARS 1\n" + kGlyphA + "ENDFONT\n";
  PcFontResult r = ReadBdf(Bytes(text), Any);
  ASSERT_TRUE(r.font) << r.fault;
  EXPECT_EQ(r.font->size, 9);
  EXPECT_EQ(r.font->ascent, 7);
  EXPECT_EQ(r.font->family, "");
}

// A glyph without width (a space) has no bitmap rows; blank lines in
// their place say nothing.
TEST(BdfReader, GlyphsOfNoWidthHaveNoRows) {
  for (const char* rows : {"", "\n\n\n"}) {
    const std::string text = kHead +
                             "STARTCHAR space\nENCODING 32\nDWIDTH 4 0\nBBX 0 3 0 0\nBITMAP\n" +
                             rows + "ENDCHAR\n" + kGlyphA + "ENDFONT\n";
    PcFontResult r = ReadBdf(Bytes(text), Any);
    ASSERT_TRUE(r.font) << r.fault;
    EXPECT_EQ(r.font->glyphs.at(' ').advance, 4);
    EXPECT_TRUE(r.font->glyphs.at(' ').pixels.empty());
  }
}

TEST(BdfReader, DamageIsNamed) {
  auto glyph = [](const std::string& body) { return kHead + "STARTCHAR A\n" + body + "ENDFONT\n"; };
  struct Case {
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {"STARTFONTS\n", "not a BDF font"},
      {"hello", "not a BDF font"},
      {kHead + "ENDFONT\n", "damaged BDF font [no glyphs]"},
      {kHead + kGlyphA, "damaged BDF font [cut off]"},
      {kHead.substr(0, 60), "damaged BDF font [cut off]"},
      {"STARTFONT 2.1\nCHARS 1\n" + kGlyphA + "ENDFONT\n", "damaged BDF font [no FONTBOUNDINGBOX]"},
      {glyph("ENCODING 65\nBBX 5 3 1 -1\nBITMAP\nF80\n88\n50\nENDCHAR\n"),
       "damaged BDF font [line 14: bitmap row longer than its width]"},
      {glyph("ENCODING 65\nBBX 5 3 1 -1\nBITMAP\nFC\n88\n50\nENDCHAR\n"),
       "damaged BDF font [line 14: bitmap row longer than its width]"},
      {glyph("ENCODING 65\nBBX 9 1 0 0\nBITMAP\nFF\nENDCHAR\n"),
       "damaged BDF font [line 14: bitmap row shorter than its width]"},
      {glyph("ENCODING 65\nBBX 5 3 1 -1\nBITMAP\nF8\nENDCHAR\n"),
       "damaged BDF font [line 15: fewer bitmap rows than its height]"},
      {glyph("ENCODING 65\nBBX 5 1 1 -1\nBITMAP\nF8\n88\nENDCHAR\n"),
       "damaged BDF font [line 15: more bitmap rows than its height]"},
      {glyph("ENCODING 65\nBBX 5 1 1 -1\nBITMAP\nG8\nENDCHAR\n"),
       "damaged BDF font [line 14: bad bitmap row]"},
      {glyph("ENCODING x\nBBX 5 1 1 -1\nBITMAP\nF8\nENDCHAR\n"),
       "damaged BDF font [line 11: bad ENCODING]"},
      {glyph("ENCODING 65\nBBX 5 99999 1 -1\nBITMAP\nF8\nENDCHAR\n"),
       "damaged BDF font [line 12: bad BBX]"},
      {glyph("ENCODING 65\nBBX 5 1 1 -1\nENDCHAR\n"),
       "damaged BDF font [line 13: glyph without BITMAP]"},
      {glyph("BBX 5 1 1 -1\nBITMAP\nF8\nENDCHAR\n"),
       "damaged BDF font [line 12: glyph without ENCODING]"},
  };
  for (const Case& c : cases) {
    PcFontResult r = ReadBdf(Bytes(c.text), Any);
    EXPECT_FALSE(r.font) << c.text;
    EXPECT_EQ(r.fault, c.fault) << c.text;
  }
}

// Cut at every length, the reader answers with a fault or a font, never
// reads past the bytes (the sanitizers watch).
TEST(BdfReader, EveryShorterFileIsRefusedOrRead) {
  const std::string text = kHead + kGlyphA + kGlyphA + "ENDFONT\n";
  for (std::size_t n = 0; n < text.size(); ++n) {
    std::string cut = text.substr(0, n);
    PcFontResult r = ReadBdf(Bytes(cut), Any);
    EXPECT_NE(r.font.has_value(), !r.fault.empty()) << n;
    if (n < text.size() - 8) {
      EXPECT_FALSE(r.font) << n;
    }
  }
}

}  // namespace
}  // namespace geos
