#include "picture/scrap.h"

#include "tests/support/bitmap_builder.h"
#include "tests/support/picture_fixture.h"

namespace geos {
namespace {

using test::BitmapBuilder;
using test::Bytes;

class ScrapTest : public PictureTest {
 protected:
  void Decode(const Bytes& chain, uint8_t number = 0) {
    picture.Load(number, chain);
    picture.Decode();
  }
  const PlaneImage& Row(int r) {
    picture.RenderRow(r, row);
    return row;
  }
  ScrapDecoder picture;
  PlaneImage row;
};

// A 1-card picture 8 lines high: 8 bitmap bytes and one colour byte.
BitmapBuilder Small() { return BitmapBuilder(1, 8); }

TEST_F(ScrapTest, FaultMessages) {
  struct Case {
    const char* what;
    Bytes chain;
    std::string message;
    int32_t offset, count;
  };
  Bytes filler(50, 1);
  const Case cases[] = {
      {"empty chain", {}, "$00 too short", -1, -1},
      {"width zero on a long chain", BitmapBuilder(0, 8).Raw(filler).Build(), "$00 has no width",
       -1, -1},
      {"width 41 before the height", Bytes{41}, "$00 too wide", -1, -1},
      {"half a height", Bytes{1, 8}, "$00 too short", -1, -1},
      {"height 201", BitmapBuilder(1, 201).Build(), "$00 too high", -1, -1},
      {"repeat code 0", Small().Repeat(8, 0).Repeat(0, 9).Repeat(1, 0x12).Build(),
       "rep[0] at 5 in $00", 5, 8},
      {"two repeat codes 0 leave the second",
       Small().Repeat(0, 1).Repeat(8, 0).Repeat(0, 9).Repeat(1, 0x12).Build(), "rep[0] at 7 in $00",
       7, 8},
      {"literal run 0", Small().Repeat(4, 0).Raw({128}).Repeat(5, 1).Build(), "ind[0] at 5 in $00",
       5, 4},
      {"pattern count 0", Small().Raw({222, 0, 9, 3}).Build(), "com[0] at 4 in $00", 4, 0},
      {"pattern inside a replayed pattern", Small().Pattern(2, {222, 1, 0}).Build(),
       "com[] within compression in $00", -1, -1},
      {"too long", BitmapBuilder(40, 200).Repeat(127, 0).Pattern(71, {127, 0}).Build(),
       "$00 too long", -1, -1},
      {"colours missing", Small().Repeat(8, 0xFF).Build(), "$00 has wrong size", -1, -1},
      {"chain ends inside a repeat", Small().Raw({8}).Build(), "$00 too short", -1, -1},
      {"chain ends inside a literal run", Small().Raw({130, 1}).Build(), "$00 too short", -1, -1},
      {"chain ends after a pattern code, over a positioned fault",
       Small().Raw({128}).Raw({221}).Build(), "$00 too short", 3, 0},
      {"the first message stays", Small().Raw({128, 128}).Repeat(9, 0).Build(),
       "ind[0] at 3 in $00", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    EXPECT_EQ(picture.Fault().message, c.message);
    EXPECT_EQ(picture.Fault().faultOffset, c.offset);
    EXPECT_EQ(picture.Fault().faultCount, c.count);
  }
}

TEST_F(ScrapTest, ChainNumberInHex) {
  Decode(Bytes{0}, 0x7E);
  EXPECT_EQ(picture.Fault().message, "$7E has no width");
}

TEST_F(ScrapTest, PatternsDecodeTheirCountOfPasses) {
  struct Case {
    const char* what;
    Bytes codes;  // after the header of a 1 x 40 picture
    Bytes decoded;
  };
  const Case cases[] = {
      // Code 222: two code bytes (a repeat of five zeros), four passes.
      {"four passes of a repeat", {222, 4, 5, 0}, Bytes(20, 0)},
      {"two repeats, three passes", {224, 3, 5, 0, 5, 0}, Bytes(30, 0)},
      {"one pass", {222, 1, 3, 7, 2, 8}, {7, 7, 7, 8, 8}},
      // The operand of the last code lies past the pattern's end: while a
      // replay is due it comes from the pattern's start, on the last pass from
      // the byte behind it.
      {"operands through the replay", {221, 3, 3, 0x77}, {3, 3, 3, 0x77, 0x77, 0x77}},
      {"literal run in a pattern", {223, 2, 130, 1, 2}, {1, 2, 1, 2}},
      {"pattern code on the last pass starts a new pattern",
       {223, 1, 1, 9, 222, 2, 1, 4},
       {9, 4, 4}},
      {"longest pattern, 35 bytes",
       [] {
         Bytes b{255, 2, 128 + 34};
         for (int i = 0; i < 34; ++i) b.push_back(uint8_t(i));
         return b;
       }(),
       [] {
         Bytes d;
         for (int pass = 0; pass < 2; ++pass)
           for (int i = 0; i < 34; ++i) d.push_back(uint8_t(i));
         return d;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(BitmapBuilder(1, 40).Raw(c.codes).Build());
    ASSERT_EQ(picture.Picture().count, c.decoded.size());
    EXPECT_TRUE(std::equal(c.decoded.begin(), c.decoded.end(), picture.Picture().data.begin()));
    EXPECT_EQ(picture.Fault().message, "$00 has wrong size");
  }
}

TEST_F(ScrapTest, LongestLiteralRunAndLimitOfExactly9000) {
  Decode(BitmapBuilder(1, 92).Literal(Bytes(92, 0xAB)).Repeat(11, 0x10).Build());
  EXPECT_EQ(picture.Fault().message, "");
  EXPECT_EQ(picture.Picture().count, 92 + 11);
  EXPECT_EQ(picture.Picture().data[91], 0xAB);

  BitmapBuilder full(40, 200);
  for (int i = 0; i < 9000 / 100; ++i) full.Repeat(100, uint8_t(i));
  Decode(full.Build());
  EXPECT_EQ(picture.Fault().message, "");
  EXPECT_TRUE(picture.Picture().Complete());
  EXPECT_EQ(picture.Picture().expectedSize, 9000);
}

TEST_F(ScrapTest, DecodingAgainStartsAfresh) {
  Decode(Small().Raw({128, 0x55}).Repeat(8, 0x55).Build());
  EXPECT_EQ(picture.Fault().message, "ind[0] at 3 in $00");
  picture.PatchByte(3, 1);  // what the correction dialogue does: a repeat of one byte
  picture.Decode();
  EXPECT_EQ(picture.Fault().message, "");
  EXPECT_EQ(picture.Fault().faultOffset, -1);
  EXPECT_TRUE(picture.Picture().Complete());
}

// Complete pictures take their card colours; 12 lines give 8 + 4.
TEST_F(ScrapTest, RendersCompletePictureLikeTheReference) {
  const uint8_t width = 3;
  const uint16_t height = 16;
  Bytes stream = test::ScrapStream(width, height, 5);
  Decode(BitmapBuilder(width, height).Encode(stream).Build());
  ASSERT_EQ(picture.Fault().message, "");
  std::vector<uint8_t> expected = test::ScrapPixels(width, height, stream);
  ASSERT_EQ(picture.Rows(), 2);
  for (int r = 0; r < 2; ++r) {
    Row(r);
    ASSERT_EQ(row.widthMinusOne, 23);
    ASSERT_EQ(row.heightMinusOne, 7);
    for (int m = 0; m < 8; ++m)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(PixelAt(row, x, m), expected[(8 * r + m) * 24 + x]) << r << " " << m << " " << x;
  }
}

TEST_F(ScrapTest, PartialLastCardRow) {
  // 12 lines: 24 bitmap bytes plus 3 colour bytes (the system's count).
  Bytes stream(2 * 12 + 3, 0xF0);
  Decode(BitmapBuilder(2, 12).Encode(stream).Build());
  ASSERT_EQ(picture.Fault().message, "");
  EXPECT_EQ(picture.Rows(), 2);
  Row(1);
  EXPECT_EQ(row.heightMinusOne, 3);
  EXPECT_EQ(row.pixels.size(), 4u * 4 * 2);
}

TEST_F(ScrapTest, IncompletePictureShowsPositionColours) {
  // 2 cards x 8 lines: a literal run 0 after 4 bytes, then 6 more bytes of
  // 0xFF; the colours never come.
  Decode(BitmapBuilder(2, 8).Repeat(4, 0xFF).Raw({128}).Repeat(6, 0xFF).Build());
  ASSERT_EQ(picture.Fault().message, "ind[0] at 5 in $00");
  Row(0);
  // Byte i = m * 2 + k; set pixels: before the fault dark grey (11), after
  // it light red (10), never decoded black on black.
  EXPECT_EQ(PixelAt(row, 0, 0), 11);  // i = 0
  EXPECT_EQ(PixelAt(row, 8, 1), 11);  // i = 3
  EXPECT_EQ(PixelAt(row, 0, 2), 10);  // i = 4
  EXPECT_EQ(PixelAt(row, 8, 4), 10);  // i = 9
  EXPECT_EQ(PixelAt(row, 0, 5), 0);   // i = 10, a zero byte: clear pixel, black
  EXPECT_EQ(picture.Rows(), 1);
}

TEST_F(ScrapTest, NormaliseFault) {
  // Rendering an incomplete picture bounds its fault count by the count
  // decoded: an unknown one becomes the count.
  Decode(Small().Repeat(3, 0).Build());
  EXPECT_EQ(picture.Fault().faultCount, -1);
  Row(0);
  EXPECT_EQ(picture.Fault().faultCount, 3);
  // 2 x 12 (27 bytes expected): a repeat 0 after 28 bytes, 2 more. Black and
  // white makes it complete (its partial last card row included), so that
  // its colours, not the fault's count, decide.
  Decode(BitmapBuilder(2, 12).Repeat(28, 0xFF).Repeat(0, 1).Repeat(2, 0).Build());
  ASSERT_EQ(picture.Fault().message, "rep[0] at 5 in $00");
  ASSERT_EQ(picture.Fault().faultCount, 28);
  picture.MakeBlackWhite();
  ASSERT_EQ(picture.Picture().count, 27);
  ASSERT_TRUE(picture.Complete());
  Row(1);
  EXPECT_EQ(PixelAt(row, 0, 3), 11) << "byte 22: set pixels grey";
}

TEST_F(ScrapTest, BlackWhiteKeepsBitmapAndGreysColours) {
  Bytes stream = test::ScrapStream(2, 16, 3);
  stream.resize(2 * 16);  // the colours are missing
  Decode(BitmapBuilder(2, 16).Encode(stream).Build());
  ASSERT_EQ(picture.Fault().message, "$00 has wrong size");
  picture.MakeBlackWhite();
  EXPECT_TRUE(picture.Picture().Complete());
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), picture.Picture().data.begin()));
  for (int i = 32; i < 36; ++i) EXPECT_EQ(picture.Picture().data[i], kBlackWhiteColour);
  Row(1);
  for (int x = 0; x < 16; ++x) {
    bool set = (stream[8 * 2 + x / 8] >> (7 - x % 8)) & 1;
    EXPECT_EQ(PixelAt(row, x, 0), set ? 11 : 15);
  }
}

TEST_F(ScrapTest, BlackWhiteOfAPartialLastCardRowIsGreyToo) {
  // 3 cards by 12 lines: 36 bitmap bytes, 4 colour bytes expected, and the
  // renderer reads 6 (two card rows of three). Decoded with colours of red
  // on cyan that stop short.
  Bytes stream = test::ScrapStream(3, 12, 4);
  stream.resize(36);
  stream.insert(stream.end(), {0x23, 0x23});
  Decode(BitmapBuilder(3, 12).Encode(stream).Build());
  ASSERT_EQ(picture.Fault().message, "$00 has wrong size");
  picture.MakeBlackWhite();
  EXPECT_TRUE(picture.Picture().Complete());
  ASSERT_EQ(picture.Rows(), 2);
  const PlaneImage image = Rendered(picture, 2);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool set = (stream[y * 3 + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(PixelAt(image, x, y), set ? 11 : 15) << x << "," << y;
    }
}

TEST_F(ScrapTest, BlackWhiteOfTooHighPictureStaysInsideTheBuffer) {
  Decode(BitmapBuilder(40, 0xFFFF).Build());
  ASSERT_EQ(picture.Fault().message, "$00 too high");
  picture.MakeBlackWhite();
  EXPECT_LE(picture.Picture().count, kScrapDataSize);
  int rows = picture.Rows();
  EXPECT_GT(rows, 0);
  for (int r = 0; r < rows; ++r) Row(r);
  // One card wide: more than 256 card rows, each its own.
  Decode(BitmapBuilder(1, 0xFFFF).Build());
  picture.MakeBlackWhite();
  EXPECT_EQ(picture.Rows(), 8190 / 8 + 1);  // (65535 + 8191) x 1 in 16 bits
  EXPECT_EQ(PixelAt(Row(300), 0, 0), 11);   // 0xBF read as bitmap: set, dark grey
}

TEST_F(ScrapTest, FaultCountIsFixedByTheFirstRendering) {
  // A picture refused as too high has no expected size: with nothing decoded
  // it counts as complete. Shown before black and white, its fault count is
  // 0 from then on, and the black and white bytes show as decoded after the
  // fault: light red for set pixels. Not shown before, they are grey.
  Decode(BitmapBuilder(1, 0xFFFF).Build());
  ASSERT_EQ(picture.Fault().message, "$00 too high");
  ASSERT_TRUE(picture.Complete());
  Row(0);
  picture.MakeBlackWhite();
  ASSERT_FALSE(picture.Complete());
  EXPECT_EQ(PixelAt(Row(1), 0, 0), 10);
  EXPECT_EQ(picture.Fault().faultCount, 0);

  Decode(BitmapBuilder(1, 0xFFFF).Build());
  picture.MakeBlackWhite();
  EXPECT_EQ(PixelAt(Row(1), 0, 0), 11);
}

TEST_F(ScrapTest, OutputRows) {
  struct Case {
    const char* what;
    Bytes chain;
    int rows;
  };
  BitmapBuilder full(40, 200);
  for (int i = 0; i < 90; ++i) full.Repeat(100, 0x11);
  const Case cases[] = {
      {"complete 320 x 200", full.Build(), 25},
      {"12 lines", BitmapBuilder(1, 12).Repeat(13, 0).Build(), 2},
      {"stopped in the third card row", BitmapBuilder(1, 40).Repeat(17, 0).Build(), 3},
      {"nothing decoded", BitmapBuilder(1, 40).Build(), 1},
      {"height 0", BitmapBuilder(1, 0).Build(), 0},
      {"width 0", BitmapBuilder(0, 40).Build(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    EXPECT_EQ(picture.Rows(), c.rows);
  }
}

TEST_F(ScrapTest, RowsPastThePictureReadZerosBeyondTheBuffer) {
  BitmapBuilder full(40, 200);
  for (int i = 0; i < 90; ++i) full.Repeat(100, 0x11);
  Decode(full.Build());
  Row(255);  // far beyond the 9129 bytes
  EXPECT_EQ(row.heightMinusOne, 7);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(PixelAt(row, x, 0), 0);
  Row(25);  // the colour bytes drawn as bitmap, in colours never decoded
  EXPECT_EQ(row.heightMinusOne, 7);
}

TEST_F(ScrapTest, TooWidePictureRendersInItsStoredWidth) {
  // The screen shows a refused picture too: 255 cards, the widest a byte holds.
  Decode(Bytes{255});
  ASSERT_EQ(picture.Fault().message, "$00 too wide");
  ASSERT_EQ(picture.ShownRows(469), 1);
  Row(0);
  EXPECT_EQ(row.Width(), 255 * 8);
  EXPECT_EQ(row.Lines(), 8);
  EXPECT_EQ(PixelAt(row, 255 * 8 - 1, 7), 0);
}

TEST_F(ScrapTest, ShownRowsGoOnWhileBytesWereDecoded) {
  struct Case {
    const char* what;
    Bytes chain;
    int lines;
    int rows;
  };
  const Case cases[] = {
      {"nothing decoded", BitmapBuilder(1, 8).Build(), 469, 1},
      {"20 bytes of a 1 x 8 picture", BitmapBuilder(1, 8).Repeat(20, 0xFF).Build(), 469, 3},
      {"width 0", BitmapBuilder(0, 8).Build(), 469, 0},
      {"held to the lines given", BitmapBuilder(1, 200).Repeat(127, 0).Repeat(100, 0).Build(), 100,
       13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    EXPECT_EQ(picture.ShownRows(c.lines), c.rows);
  }
}

TEST_F(ScrapTest, SearchFindsTheFirstValueThatCompletesThePicture) {
  // A picture of one card, 8 lines (9 bytes): its literal run of nine bytes
  // damaged to a zero run; 0x89 is the first value from 0x81 on that gives
  // 9 bytes again.
  Decode(Small().Raw({128}).Raw(Bytes(9, 1)).Build());
  int value = 128;
  std::vector<int> tried;
  EXPECT_TRUE(picture.Search(3, value, [&](int v) { tried.push_back(v); }));
  EXPECT_EQ(value, 0x89);
  EXPECT_EQ(tried, (std::vector<int>{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89}));
  EXPECT_TRUE(picture.Complete());
  // Without bytes behind the code no value helps: all 255 others are tried
  // and the byte ends as it was.
  Decode(Small().Raw({128}).Build());
  tried.clear();
  EXPECT_FALSE(picture.Search(3, value = 128, [&](int v) { tried.push_back(v); }));
  EXPECT_EQ(tried.size(), 256u);
  EXPECT_EQ(value, 128);
  EXPECT_EQ(picture.Byte(3), 128);
}

TEST_F(ScrapTest, CorrectionChangesOnlyTheDecodersCopy) {
  Bytes chain = Small().Raw({128, 0x55}).Repeat(8, 0x55).Build();
  Decode(chain);
  picture.PatchByte(3, 1);
  EXPECT_EQ(chain[3], 128);
  EXPECT_EQ(picture.Byte(3), 1);
  EXPECT_EQ(picture.Size(), int(chain.size()));
  EXPECT_EQ(Run([&] { picture.PatchByte(int(chain.size()), 0); }), kExitInternal)
      << "a byte outside the chain is a broken invariant";
  EXPECT_EQ(Run([&] { picture.Byte(-1); }), kExitInternal);
}

}  // namespace
}  // namespace geos
