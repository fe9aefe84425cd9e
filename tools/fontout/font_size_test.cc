#include "cvt/font_size.h"

#include <gtest/gtest.h>

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/font_builder.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

// Pixel (x, y) of the glyph, as GlyphRow draws it.
bool PixelSet(const FontSizes& sizes, const Glyph& glyph, int x, int y) {
  uint8_t pixel = 0;
  sizes.GlyphRow(glyph, y, x, 1, &pixel);
  return pixel != 0;
}

using test::Bytes;
using test::FontBuilder;

class FontSizeTest : public test::CleanSlateTest {
 protected:
  void Open(const FontBuilder& font) {
    sizes.reset();
    file.emplace("FONT.CVT", font.Build());
    sizes.emplace(*file);
  }
  // The message after the first size that fails, or "" when every size loads.
  std::string FirstFault(const FontBuilder& font) {
    Open(font);
    uint8_t n = 0;
    while (sizes->LoadNextSize(n)) ++n;
    return sizes->Fault().empty() ? "" : "ERROR: " + sizes->Fault();
  }
  std::optional<ConvertedFile> file;
  std::optional<FontSizes> sizes;
};

TEST_F(FontSizeTest, LittleEndianHeaderOffsetsMatchTheFormat) {
  Bytes chain = FontBuilder().Size(9, 6, 3).SizeChain(9);
  ASSERT_GE(chain.size(), 8u);
  EXPECT_EQ(chain[font::kBaseline], 6);
  EXPECT_EQ(chain[font::kHeight], 9);
  // The index follows the 8 header bytes and has 96 words, a start for each of the 95 characters
  // and one end word, so the bit stream begins at 8 + 96 * 2 = 200.
  EXPECT_EQ(ReadWord(chain, font::kIndexOffset), 8);
  EXPECT_EQ(ReadWord(chain, font::kDataOffset), 200);
  // 95 characters of 3 pixels are 285 bits, rounded up to 36 bytes.
  EXPECT_EQ(ReadWord(chain, font::kBytesPerLine), (95 * 3 + 7) / 8);
}

TEST_F(FontSizeTest, FindsSizesInChainOrderUpToChain126) {
  Open(FontBuilder().Size(0, 0).Size(10, 7).Size(12, 9).Size(126, 100));
  std::vector<int> found;
  uint8_t n = 0;
  while (sizes->LoadNextSize(n)) {
    found.push_back(n);
    EXPECT_EQ(sizes->CurrentSize().size, n);
    ++n;
  }
  EXPECT_EQ(found, (std::vector<int>{0, 10, 12, 126}));
  EXPECT_EQ(sizes->Fault(), "");
  EXPECT_EQ(sizes->CurrentSize().size, -1);
}

TEST_F(FontSizeTest, AFontWithoutSizesEndsWithoutError) {
  Open(FontBuilder());
  uint8_t n = 0;
  EXPECT_FALSE(sizes->LoadNextSize(n));
  EXPECT_EQ(sizes->Fault(), "");
}

TEST_F(FontSizeTest, HeaderAndIndexFaultsInTheirOrder) {
  struct Case {
    const char* what;
    FontBuilder font;
    std::string message;
  };
  const Case cases[] = {
      {"empty chain", FontBuilder().RawChain(4, {}), "ERROR: font 4 too short"},
      {"seven header bytes", FontBuilder().RawChain(4, {1, 2, 3, 4, 5, 6, 7}),
       "ERROR: font 4 too short"},
      {"height of another chain", FontBuilder().Size(12, 9).HeaderByte(12, font::kHeight, 13),
       "ERROR: font 12 is in wrong chain"},
      // The height is tested before the base line.
      {"height and base line wrong",
       FontBuilder().Size(12, 9).HeaderByte(12, font::kHeight, 13).HeaderByte(12, 0, 14),
       "ERROR: font 12 is in wrong chain"},
      {"base line below the bottom", FontBuilder().Size(9, 10), "ERROR: font 9 underline error"},
      {"index inside the header", FontBuilder().Size(9, 6).HeaderWord(9, font::kIndexOffset, 7),
       "ERROR: font 9 header & index crash"},
      {"index runs into the stream", FontBuilder().Size(9, 6).HeaderWord(9, font::kDataOffset, 199),
       "ERROR: font 9 index & stream crash"},
      // A wide sum must not wrap below the data offset.
      {"index offset near 65535",
       FontBuilder().Size(9, 6).HeaderWord(9, font::kIndexOffset, 0xFFF0),
       "ERROR: font 9 index & stream crash"},
      {"stream one byte short", FontBuilder().Size(9, 6, 8).CutChain(9, 200 + 9 * 95 - 1),
       "ERROR: font 9 stream incomplete"},
      {"bytes per line beyond the chain",
       FontBuilder().Size(9, 6).HeaderWord(9, font::kBytesPerLine, 0xFFFF),
       "ERROR: font 9 stream incomplete"},
      {"picture starts past the row", FontBuilder().Size(9, 6, 8).IndexWord(9, 'B', 96 * 8),
       "ERROR: font 9 at \"B\" index out of range"},
      {"repeated index word", FontBuilder().Size(9, 6).Width(9, 'A', 0),
       "ERROR: font 9 at \"A\" negativ width"},
      {"index running backwards", FontBuilder().Size(9, 6).IndexWord(9, '~', 2),
       "ERROR: font 9 at \"}\" negativ width"},
      {"end word before the last character", FontBuilder().Size(9, 6).IndexWord(9, 127, 0),
       "ERROR: font 9 at \"~\" negativ width"},
      {"first character faulty", FontBuilder().Size(9, 6).IndexWord(9, ' ', 5),
       "ERROR: font 9 at \" \" negativ width"},
      {"first faulty size is named",
       FontBuilder().Size(5, 4).Size(7, 9).Size(9, 6).HeaderByte(9, font::kHeight, 1),
       "ERROR: font 7 underline error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCleanSlate();
    EXPECT_EQ(FirstFault(c.font), c.message);
    EXPECT_EQ(sizes->CurrentSize().size, -1);
    file->Close();
  }
}

TEST_F(FontSizeTest, SoundEdgesOfTheChecksAreAccepted) {
  struct Case {
    const char* what;
    FontBuilder font;
  };
  const Case cases[] = {
      {"base line on the bottom edge", FontBuilder().Size(9, 9)},
      {"index right after the header, stream right after the index", FontBuilder().Size(9, 0)},
      {"index and stream far apart", FontBuilder().Size(9, 3).Layout(9, 300, 700)},
      {"picture starting exactly at the row end",
       FontBuilder().Size(9, 6, 8).IndexWord(9, '~', 95 * 8).IndexWord(9, 127, 95 * 8 + 4)},
      {"size 0", FontBuilder().Size(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCleanSlate();
    EXPECT_EQ(FirstFault(c.font), "");
    file->Close();
  }
}

TEST_F(FontSizeTest, MetricsComeFromTheIndex) {
  Open(FontBuilder().Size(9, 6, 4).Glyph(9, 'A', {"#......#"}).Width(9, 'B', 1));
  uint8_t n = 0;
  ASSERT_TRUE(sizes->LoadNextSize(n));
  auto a = sizes->GlyphMetrics('A');
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->start, ('A' - 32) * 4);
  EXPECT_EQ(a->width, 8);
  EXPECT_EQ(a->baseline, 6);
  EXPECT_EQ(sizes->GlyphMetrics('B')->start, ('A' - 32) * 4 + 8);
  EXPECT_EQ(sizes->GlyphMetrics('B')->width, 1);
  EXPECT_EQ(sizes->GlyphMetrics('~')->width, 4);
  for (int c : {0, 31, 127, 255}) EXPECT_FALSE(sizes->GlyphMetrics(c).has_value()) << c;
}

TEST_F(FontSizeTest, PixelsFollowTheBitStream) {
  // Row stride larger than needed, and the stream well after the index:
  // rows must be found through the header, not by guessing.
  FontBuilder font = FontBuilder().Size(3, 1, 2);
  font.Glyph(3, '!', {"#..#", ".##", "#"}).BytesPerLine(3, 40).Layout(3, 20, 400);
  Open(font);
  uint8_t n = 0;
  ASSERT_TRUE(sizes->LoadNextSize(n));
  Glyph g = *sizes->GlyphMetrics('!');
  const char* expected[] = {"#..#", ".##.", "#..."};
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < g.width; ++x) row += PixelSet(*sizes, g, x, y) ? '#' : '.';
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
  // Above and below the box nothing is set, even where the stream has bits.
  EXPECT_FALSE(PixelSet(*sizes, g, 0, 3));
  EXPECT_FALSE(PixelSet(*sizes, g, 0, -1));
}

TEST_F(FontSizeTest, BitsPastTheChainReadAsUnset) {
  // Character 126 reaches 4000 pixels past its row: in the last row those
  // bits lie beyond the chain's stored bytes, and the buffer behind them holds
  // set bits from an earlier, longer chain.
  FontBuilder font = FontBuilder().Size(2, 0, 1);
  font.RawChain(1, Bytes(2000, 0xFF));
  font.IndexWord(2, 127, 4000);
  Open(font);
  file->LoadChain(1);
  uint8_t n = 2;
  ASSERT_TRUE(sizes->LoadNextSize(n));
  Glyph g = *sizes->GlyphMetrics('~');
  EXPECT_EQ(g.width, 4000 - 94);
  int set = 0;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < g.width; ++x) set += PixelSet(*sizes, g, x, y) ? 1 : 0;
  }
  EXPECT_EQ(set, 0);
}

// A row read at once (whole, or a piece from any first pixel) holds the
// pixels read one at a time: starts on and off byte boundaries, random
// bits, and a last character whose rows run on past the chain's end.
TEST_F(FontSizeTest, RowsReadAtOnceAreThePixelsReadOneByOne) {
  FontBuilder font = FontBuilder().Size(12, 9, 13);
  Bytes chain = font.SizeChain(12);
  const std::size_t stream = 8 + 2 * 96;
  uint32_t seed = 7;
  for (std::size_t i = stream; i < chain.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    chain[i] = static_cast<uint8_t>(seed >> 16);
  }
  // Character 127's index word, the end of 126: 2000 pixels past its row.
  const uint16_t end = 13 * 94 + 2000;
  chain[8 + 2 * 95] = static_cast<uint8_t>(end & 0xFF);
  chain[8 + 2 * 95 + 1] = static_cast<uint8_t>(end >> 8);
  font.RawChain(12, chain);
  Open(font);
  uint8_t n = 12;
  ASSERT_TRUE(sizes->LoadNextSize(n)) << sizes->Fault();
  // Each pixel straight from the chain's bytes, bit by bit: 0 off the rows
  // and past the chain's end.
  const FontHeader& header = sizes->CurrentSize().header;
  auto plain = [&](const Glyph& g, int x, int y) -> uint8_t {
    if (y < 0 || y >= header.height) return 0;
    const int64_t b = int64_t{g.start} + x;
    const int64_t at = header.dataOffset + int64_t{y} * header.bytesPerLine + b / 8;
    if (at >= static_cast<int64_t>(chain.size())) return 0;
    return (chain[static_cast<std::size_t>(at)] >> (7 - b % 8)) & 1;
  };
  for (int c = 32; c <= 126; ++c) {
    Glyph g = *sizes->GlyphMetrics(c);
    for (int y = -1; y <= 12; ++y) {
      std::vector<uint8_t> one(static_cast<std::size_t>(g.width));
      for (int x = 0; x < g.width; ++x) {
        one[static_cast<std::size_t>(x)] = PixelSet(*sizes, g, x, y);
        ASSERT_EQ(one[static_cast<std::size_t>(x)], plain(g, x, y))
            << "character " << c << " pixel " << x << ", " << y;
      }
      for (int first : {0, 1, 3, 7, 8, 9, 12}) {
        for (int count : {1, 5, 8, 9, 17, g.width - first}) {
          if (count <= 0 || first + count > g.width) continue;
          std::vector<uint8_t> row(static_cast<std::size_t>(count), 0xEE);
          sizes->GlyphRow(g, y, first, count, row.data());
          ASSERT_EQ(row, std::vector<uint8_t>(one.begin() + first, one.begin() + first + count))
              << "character " << c << " row " << y << " from " << first << ", " << count;
        }
      }
    }
  }
  // The pixels are not all unset, and the last character's last row does
  // run on past the stored bytes.
  const FontHeader& h = sizes->CurrentSize().header;
  Glyph last = *sizes->GlyphMetrics(126);
  EXPECT_GT(int64_t{h.dataOffset} + 11 * h.bytesPerLine + (last.start + last.width - 1) / 8,
            static_cast<int64_t>(chain.size()));
  int set = 0;
  for (int x = 0; x < 13; ++x) set += PixelSet(*sizes, *sizes->GlyphMetrics('A'), x, 3);
  EXPECT_GT(set, 0);
}

}  // namespace
}  // namespace geos

namespace geos {
namespace {

class MegaFontTest : public test::CleanSlateTest {};

TEST_F(MegaFontTest, RecordsOfOneHeightFrom48To53MakeAMegaFont) {
  struct Case {
    const char* what;
    FontBuilder font;
    std::optional<int> height;
  };
  const Case cases[] = {
      {"mega", FontBuilder().Mega(30, 24), 30},
      {"with an empty index record", FontBuilder().Mega(30, 24).RawChain(54, {}), 30},
      {"plain sizes 48 to 53",
       FontBuilder().Size(48, 40).Size(49, 40).Size(50, 40).Size(51, 40).Size(52, 40).Size(53, 40),
       std::nullopt},
      {"record 53 missing",
       FontBuilder().Size(48, 40).Size(49, 40).Size(50, 40).Size(51, 40).Size(52, 40).HeaderByte(
           49, 3, 48),
       std::nullopt},
      {"record 49 of another height", FontBuilder().Mega(30, 24).HeaderByte(49, 3, 31),
       std::nullopt},
      {"record 49 too short", FontBuilder().Mega(30, 24).RawChain(49, {1, 2, 3}), std::nullopt},
  };
  for (const Case& c : cases) {
    ConvertedFile file("FONT.CVT", c.font.Build());
    FontSizes sizes(file);
    EXPECT_EQ(sizes.MegaFontHeight(), c.height) << c.what;
  }
}

}  // namespace
}  // namespace geos
