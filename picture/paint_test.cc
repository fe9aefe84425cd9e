#include "picture/paint.h"

#include "tests/support/paint_builder.h"
#include "tests/support/picture_fixture.h"

namespace geos {
namespace {

using test::Bytes;
using test::PaintBuilder;

class PaintTest : public PictureTest {
 protected:
  void Decode(const Bytes& chain, int number = 0) {
    strip.Load(uint8_t(number), chain);
    strip.Decode();
  }
  // The strip as it goes to the screen and the file: 16 or 32 lines.
  PlaneImage Image() { return Rendered(strip, strip.Rows()); }
  PaintDecoder strip;
};

// The bitmap of a strip (1280 bytes) in repeats of 128.
PaintBuilder Bitmap() {
  PaintBuilder b;
  for (int i = 0; i < 10; ++i) b.Repeat(127, 0x0F).Repeat(1, 0x0F);
  return b;
}

TEST_F(PaintTest, FaultMessages) {
  struct Case {
    const char* what;
    Bytes chain;
    int number;
    std::string message;
    int32_t offset, count;
  };
  const Case cases[] = {
      {"literal run 0", PaintBuilder().Repeat(10, 1).Raw({0}).Repeat(5, 1).Build(), 3,
       "ind[0] at 2 in #3", 2, 10},
      {"repeat 0", Bitmap().Raw({128, 7}).Build(), 0, "rep[0] at 40 in #0", 40, 1280},
      {"literal cut short", PaintBuilder().Raw({5, 1, 2}).Build(), 12, "#12 too short", -1, -1},
      {"pattern cut short", PaintBuilder().Raw({65, 1, 2, 3, 4, 5, 6, 7}).Build(), 0,
       "#0 too short", -1, -1},
      {"repeat without value", PaintBuilder().Raw({130}).Build(), 0, "#0 too short", -1, -1},
      {"2561 bytes",
       Bitmap()
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Pattern(63, Bytes(8, 0))
           .Pattern(33, Bytes(8, 0))
           .Repeat(5, 0)
           .Build(),
       0, "#0 too long", -1, -1},
      {"2560 bytes are allowed but of wrong size",
       Bitmap()
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Repeat(127, 0)
           .Pattern(63, Bytes(8, 0))
           .Pattern(33, Bytes(8, 0))
           .Repeat(4, 0)
           .Build(),
       0, "#0 has wrong size", -1, -1},
      {"gap not null", Bitmap().Repeat(7, 0).Repeat(1, 9).Repeat(80, 1).Repeat(80, 2).Build(), 2,
       "gap not null in #2", -1, -1},
      {"short strip", PaintBuilder().Repeat(100, 0).Build(), 0, "#0 has wrong size", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain, c.number);
    EXPECT_EQ(strip.Fault().message, c.message);
    EXPECT_EQ(strip.Fault().faultOffset, c.offset);
    EXPECT_EQ(strip.Fault().faultCount, c.count);
  }
}

TEST_F(PaintTest, StripsThatDecodeComplete) {
  struct Case {
    const char* what;
    Bytes chain;
  };
  const Case cases[] = {
      {"bitmap only", Bitmap().Build()},
      {"zero byte at the very end", Bitmap().Raw({0}).Build()},
      {"empty chain", {}},
      {"whole strip", Bitmap().Repeat(8, 0).Repeat(127, 0x12).Repeat(33, 0x12).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    EXPECT_EQ(strip.Fault().message, "");
    EXPECT_TRUE(strip.Strip().Complete());
  }
  Decode(Bitmap().Build());
  EXPECT_EQ(strip.Strip().data[kPaintColourOffset], kBlackWhiteColour);
  EXPECT_EQ(strip.Strip().data[kPaintStripSize - 1], kBlackWhiteColour);
}

TEST_F(PaintTest, MissingChainIsABlankStrip) {
  // The pipeline hands a missing chain over as no bytes at all.
  Decode({}, 1);
  EXPECT_EQ(strip.Fault().message, "");
  EXPECT_TRUE(strip.Strip().Complete());
  EXPECT_EQ(strip.Rows(), 2);
  EXPECT_EQ(PixelAt(Image(), 100, 3), 15);  // light grey
  EXPECT_EQ(PixelAt(Image(), 639, 15), 15);
}

TEST_F(PaintTest, PatternCodes) {
  Bytes eight{1, 2, 3, 4, 5, 6, 7, 8};
  Decode(PaintBuilder().Pattern(1, eight).Build());
  EXPECT_EQ(strip.Strip().count, 8);
  Decode(PaintBuilder().Pattern(63, eight).Build());
  EXPECT_EQ(strip.Strip().count, 504);
  EXPECT_EQ(strip.Strip().data[503], 8);
  EXPECT_EQ(strip.Strip().data[496], 1);
}

TEST_F(PaintTest, RendersCompleteStripLikeTheReference) {
  Bytes bytes = test::PaintStripBytes(3);
  Decode(PaintBuilder().Encode(bytes).Build());
  ASSERT_EQ(strip.Fault().message, "");
  const PlaneImage image = Image();
  ASSERT_EQ(image.widthMinusOne, 639);
  ASSERT_EQ(image.heightMinusOne, 15);
  std::vector<uint8_t> expected = test::PaintPixels(bytes);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(PixelAt(image, x, y), expected[y * 640 + x]) << x << "," << y;
}

TEST_F(PaintTest, IncompleteStripShowsFourCardRowsInPositionColours) {
  // A repeat 0 after 16 bytes, 8 more bytes, then the chain ends.
  Decode(PaintBuilder().Repeat(16, 0xFF).Raw({128, 0}).Repeat(8, 0xFF).Build());
  ASSERT_EQ(strip.Fault().message, "rep[0] at 2 in #0");
  const PlaneImage image = Image();
  ASSERT_EQ(image.heightMinusOne, 31);
  // Byte i = c * 8 + l of card row 0: cards 0, 1 before the fault, card 2 after it.
  EXPECT_EQ(PixelAt(image, 0, 0), 11);
  EXPECT_EQ(PixelAt(image, 15, 7), 11);
  EXPECT_EQ(PixelAt(image, 16, 0), 10);
  EXPECT_EQ(PixelAt(image, 24, 0), 0);
  EXPECT_EQ(PixelAt(image, 0, 31), 0);
}

TEST_F(PaintTest, UnknownFaultIsGreyUpToTheBitmapEnd) {
  Decode(Bitmap().Repeat(20, 0xFF).Build());
  ASSERT_EQ(strip.Fault().message, "#0 has wrong size");
  const PlaneImage image = Image();
  EXPECT_EQ(strip.Fault().faultCount, 1280);
  // Card row 2 (bytes 1280 on) shows the decoded bytes after the bitmap in red on blue.
  EXPECT_EQ(PixelAt(image, 0, 16), 10);
  // The bitmap bytes 0x0F before it are grey: light grey clear, dark grey set pixels.
  EXPECT_EQ(PixelAt(image, 0, 15), 15);
  EXPECT_EQ(PixelAt(image, 4, 15), 11);
}

TEST_F(PaintTest, LevelThreeWritesTheStripAsComplete) {
  // Half a bitmap: 640 bytes, then nothing.
  Bytes bitmap = test::PaintStripBytes(4);
  bitmap.resize(640);
  Decode(PaintBuilder().Encode(bitmap).Build());
  ASSERT_EQ(strip.Fault().message, "#0 has wrong size");
  ASSERT_EQ(strip.Rows(), 4);
  strip.TakeAsComplete();
  EXPECT_TRUE(strip.Complete());
  ASSERT_EQ(strip.Rows(), 2);
  const PlaneImage image = Image();
  // Decoded bytes in dark grey on light grey, as no colour was reached; the
  // rest of the bitmap is zero.
  for (int x = 0; x < 640; ++x) {
    bool set = (bitmap[x / 8 * 8] >> (7 - x % 8)) & 1;
    ASSERT_EQ(PixelAt(image, x, 0), set ? 11 : 15) << x;
    ASSERT_EQ(PixelAt(image, x, 8), 15) << x;
  }
}

// Level 3 writes a strip with whatever was decoded: the colours decoding
// reached stay the painting's, those it never reached are grey.
TEST_F(PaintTest, LevelThreeKeepsTheColoursThatWereDecoded) {
  const Bytes whole = test::PaintStripBytes(5);
  struct Case {
    const char* what;
    Bytes chain;
    std::string message;
    int colours;  // colour bytes decoded
  };
  // The bitmap, the gap and the colours of the first card row, then nothing.
  Bytes half(whole.begin(), whole.begin() + kPaintColourOffset + kPaintCards);
  // The whole strip behind an empty literal run, which decoding passes over.
  Bytes harmless = PaintBuilder().Encode(Bytes(whole.begin(), whole.begin() + 356)).Build();
  const std::string empty = "ind[0] at " + std::to_string(harmless.size()) + " in #0";
  harmless.push_back(0);
  const Bytes tail = PaintBuilder().Encode(Bytes(whole.begin() + 356, whole.end())).Build();
  harmless.insert(harmless.end(), tail.begin(), tail.end());
  const Case cases[] = {
      {"colours cut short", PaintBuilder().Encode(half).Build(), "#0 has wrong size", kPaintCards},
      {"an empty literal run", harmless, empty, 2 * kPaintCards},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    ASSERT_EQ(strip.Fault().message, c.message);
    strip.TakeAsComplete();
    ASSERT_TRUE(strip.Complete());
    const PlaneImage image = Image();
    for (int y = 0; y < kStripLines; ++y)
      for (int x = 0; x < kPaintWidth; ++x) {
        const int row = y / 8;
        const uint8_t b = whole[row * 640 + (x / 8) * 8 + y % 8];
        const int card = row * kPaintCards + x / 8;
        const uint8_t colour = card < c.colours ? whole[kPaintColourOffset + card] : 0xBF;
        const int shown = (b >> (7 - x % 8)) & 1 ? colour >> 4 : colour & 15;
        ASSERT_EQ(PixelAt(image, x, y), shown) << x << "," << y;
      }
  }
}

// A literal run code 0 in front of 8 bytes that no code can turn into a
// strip: the search must end, with the byte at a range end.
TEST_F(PaintTest, PaintSearchGivesUpAfterFourPassesOverTheRanges) {
  Decode(PaintBuilder().Literal({}).Raw({1, 2, 3}).Build());
  ASSERT_EQ(strip.Fault().faultOffset, 0);
  int value = 0;
  std::vector<int> tried;
  EXPECT_FALSE(strip.Search(0, value, [&](int v) { tried.push_back(v); }));
  // Literal runs (1), patterns (2), repeats (3), literal runs again (4).
  EXPECT_EQ(value, 64);
  EXPECT_EQ(strip.Byte(0), 64);
  ASSERT_EQ(tried.size(), 64u + 1 + 1 + 1 + 64);
  EXPECT_EQ(tried[64], 65) << "one try of the pattern range";
  EXPECT_EQ(tried[65], 128) << "one try of the repeat range";
  EXPECT_EQ(tried[66], 0);
}

TEST_F(PaintTest, SearchSetsTheCountThatClosesTheGap) {
  // The bitmap ends in a repeat code damaged to 128: 1270 bytes. From 0x80
  // the first try 0x81 gives 1271; 9 more close the bitmap: 0x8A.
  PaintBuilder b;
  for (int i = 0; i < 10; ++i) b.Repeat(127, 0xF0);
  Decode(b.Raw({128, 0xF0}).Build());
  ASSERT_EQ(strip.Fault().message, "rep[0] at 20 in #0");
  int value = 0x80;
  EXPECT_TRUE(strip.Search(20, value, [](int) {}));
  EXPECT_EQ(value, 0x8A);
  EXPECT_EQ(strip.Byte(20), 0x8A);
  EXPECT_TRUE(strip.Complete()) << "decoded with the value found";
  EXPECT_EQ(strip.Fault().message, "");
}

TEST_F(PaintTest, GapIsAcceptedOnlyOnACompleteStrip) {
  Bytes bytes = test::PaintStripBytes();
  bytes[1283] = 7;
  Decode(PaintBuilder().Encode(bytes).Build());
  ASSERT_EQ(strip.Fault().message, "gap not null in #0");
  EXPECT_TRUE(strip.AcceptGap());
  EXPECT_EQ(strip.Strip().data[1283], 0);
  Decode(PaintBuilder().Repeat(100, 1).Build());
  EXPECT_FALSE(strip.AcceptGap());
}

}  // namespace
}  // namespace geos
