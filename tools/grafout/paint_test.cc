/*
 * Checks strip decoding and rendering on small documents whose chains are built code by code. The
 * usual path is to open a document, set the chain number, decode, and then look at the fault, the
 * strip or single pixels of the rendered image. The decoder keeps its results in shared state, so
 * each check must come before the next decode.
 */
#include "tools/grafout/paint.h"

#include "tests/support/paint_builder.h"
#include "tools/grafout/test_fixture.h"

namespace geos::grafout {
namespace {

using test::Bytes;
using test::PaintBuilder;

class PaintTest : public GrafoutTest {
 protected:
  // Opens a document that holds just this chain and decodes it. The number is passed twice: to
  // select the chain and to name it in messages.
  void Decode(const Bytes& chain, int number = 0) {
    Open({{number, chain}}, number, "Paint Image V1.1");
    SetStripChain(uint8_t(number));
    DecodePaintChain();
  }
};

// The bitmap of a strip (1280 bytes) in repeats of 128.
PaintBuilder Bitmap() {
  // Ten rounds of 127 + 1 bytes, since one repeat code reaches only 127. The 20 codes take 40
  // chain bytes, so whatever a test appends starts at offset 40.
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
  // Offset and count are -1 where the message has no position. The size limit is tested from both
  // sides: 1280 + 4 * 127 + 63 * 8 + 33 * 8 = 2556 bytes, then 5 more give 2561 and 4 more give
  // 2560. The gap case has the right total of 1448, so only the last gap byte, 9, is at fault.
  const Case cases[] = {
      {"literal run 0", PaintBuilder().Repeat(10, 1).Raw({0}).Repeat(5, 1).Build(), 3,
       "ind[0] at 2 in #3", 2, 10},
      {"repeat 0", Bitmap().Raw({128, 7}).Build(), 0, "rep[0] at 40 in #0", 40, 1280},
      {"literal cut short", PaintBuilder().Raw({5, 1, 2}).Build(), 12, "#12 too short", -1, -1},
      {"pattern cut short", PaintBuilder().Raw({65, 1, 2, 3, 4, 5, 6, 7}).Build(), 0,
       "#0 too short", -1, -1},
      {"repeat without value", PaintBuilder().Raw({130}).Build(), 0, "#0 too short", -1, -1},
      {"2561 bytes", Bitmap().Repeat(127, 0).Repeat(127, 0).Repeat(127, 0).Repeat(127, 0).Pattern(63, Bytes(8, 0)).Pattern(33, Bytes(8, 0)).Repeat(5, 0).Build(), 0,
       "#0 too long", -1, -1},
      {"2560 bytes are allowed but of wrong size",
       Bitmap().Repeat(127, 0).Repeat(127, 0).Repeat(127, 0).Repeat(127, 0).Pattern(63, Bytes(8, 0)).Pattern(33, Bytes(8, 0)).Repeat(4, 0).Build(),
       0, "#0 has wrong size", -1, -1},
      {"gap not null", Bitmap().Repeat(7, 0).Repeat(1, 9).Repeat(80, 1).Repeat(80, 2).Build(), 2,
       "gap not null in #2", -1, -1},
      {"short strip", PaintBuilder().Repeat(100, 0).Build(), 0, "#0 has wrong size", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain, c.number);
    EXPECT_EQ(StripFault().message, c.message);
    EXPECT_EQ(StripFault().faultOffset, c.offset);
    EXPECT_EQ(StripFault().faultCount, c.count);
  }
}

TEST_F(PaintTest, StripsThatDecodeComplete) {
  struct Case {
    const char* what;
    Bytes chain;
  };
  // The whole strip adds up to 1280 + 8 + 127 + 33 = 1448 bytes.
  const Case cases[] = {
      {"bitmap only", Bitmap().Build()},
      {"zero byte at the very end", Bitmap().Raw({0}).Build()},
      {"empty chain", {}},
      {"whole strip", Bitmap().Repeat(8, 0).Repeat(127, 0x12).Repeat(33, 0x12).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode(c.chain);
    EXPECT_EQ(StripFault().message, "");
    EXPECT_TRUE(Strip().Complete());
  }
  // Without colour bytes in the chain, the first and the last card keep the preset grey.
  Decode(Bitmap().Build());
  EXPECT_EQ(Strip().data[kPaintColourOffset], kBlackWhiteColour);
  EXPECT_EQ(Strip().data[kPaintStripSize - 1], kBlackWhiteColour);
}

TEST_F(PaintTest, MissingChainIsABlankStrip) {
  // The document has chain 2 only, while chain 1 is the one selected.
  Open({{2, Bitmap().Build()}}, 1, "Paint Image V1.1");
  DecodePaintChain();
  EXPECT_EQ(StripFault().message, "");
  EXPECT_TRUE(Strip().Complete());
  RenderPaintStrip();
  EXPECT_EQ(PixelAt(StripImage(), 100, 3), 15);  // light grey
}

TEST_F(PaintTest, PatternCodes) {
  Bytes eight{1, 2, 3, 4, 5, 6, 7, 8};
  Decode(PaintBuilder().Pattern(1, eight).Build());
  EXPECT_EQ(Strip().count, 8);
  Decode(PaintBuilder().Pattern(63, eight).Build());
  // 63 repeats of 8 bytes end at index 503, and the last repeat starts at 62 * 8 = 496.
  EXPECT_EQ(Strip().count, 504);
  EXPECT_EQ(Strip().data[503], 8);
  EXPECT_EQ(Strip().data[496], 1);
}

TEST_F(PaintTest, RendersCompleteStripLikeTheReference) {
  Bytes strip = test::PaintStripBytes(3);
  Decode(PaintBuilder().Encode(strip).Build());
  ASSERT_EQ(StripFault().message, "");
  RenderPaintStrip();
  const PlaneImage& image = StripImage();
  ASSERT_EQ(image.widthMinusOne, 639);
  ASSERT_EQ(image.heightMinusOne, 15);
  std::vector<uint8_t> expected = test::PaintPixels(strip);
  // The expected pixels are one byte each, row by row, so pixel x of line y is at y * 640 + x.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(PixelAt(image, x, y), expected[y * 640 + x]) << x << "," << y;
}

TEST_F(PaintTest, IncompleteStripShowsFourCardRowsInPositionColours) {
  // A repeat 0 after 16 bytes, 8 more bytes, then the chain ends.
  Decode(PaintBuilder().Repeat(16, 0xFF).Raw({128, 0}).Repeat(8, 0xFF).Build());
  // The first repeat takes chain offsets 0 and 1, so the faulty code is at 2 with 16 bytes
  // decoded. The 0 after it is its value byte, and the last repeat brings the count to 24.
  ASSERT_EQ(StripFault().message, "rep[0] at 2 in #0");
  RenderPaintStrip();
  const PlaneImage& image = StripImage();
  ASSERT_EQ(image.heightMinusOne, 31);
  // Byte i = c * 8 + l of card row 0: cards 0, 1 before the fault, card 2 after it.
  EXPECT_EQ(PixelAt(image, 0, 0), 11);
  EXPECT_EQ(PixelAt(image, 15, 7), 11);
  EXPECT_EQ(PixelAt(image, 16, 0), 10);
  // Card 3 starts at byte 24, the first one never reached, so it is black although nothing was
  // decoded there.
  EXPECT_EQ(PixelAt(image, 24, 0), 0);
  EXPECT_EQ(PixelAt(image, 0, 31), 0);
}

TEST_F(PaintTest, UnknownFaultIsGreyUpToTheBitmapEnd) {
  Decode(Bitmap().Repeat(20, 0xFF).Build());
  ASSERT_EQ(StripFault().message, "#0 has wrong size");
  RenderPaintStrip();
  // Rendering fills in the count: 1300 bytes were decoded, capped at 1280.
  EXPECT_EQ(StripFault().faultCount, 1280);
  // Card row 2 (bytes 1280 on) shows the decoded bytes after the bitmap in red on blue.
  EXPECT_EQ(PixelAt(StripImage(), 0, 16), 10);
  // The bitmap bytes 0x0F before it are grey: light grey clear, dark grey set pixels.
  EXPECT_EQ(PixelAt(StripImage(), 0, 15), 15);
  EXPECT_EQ(PixelAt(StripImage(), 4, 15), 11);
}

TEST_F(PaintTest, LastPaintChain) {
  // Chain 40 is empty but exists, so it wins over chain 2, which has data.
  Open({{0, {}}, {2, Bitmap().Build()}, {40, {}}}, 0, "Paint Image V1.1");
  EXPECT_EQ(LastPaintChain(), 40);
  Open({}, 0, "Paint Image V1.1");
  EXPECT_EQ(Run([] { LastPaintChain(); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: empty painting\n");
}

}  // namespace
}  // namespace geos::grafout
