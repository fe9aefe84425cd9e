#include "host/screen_model.h"

#include <gtest/gtest.h>

#include "tests/support/screen_script.h"
#include "tests/support/pc_glyphs.h"

namespace geos {
namespace {

class ScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Open({}); }
  // Closes the screen and destroys the scripted display, which was given a pointer to log, while
  // log still exists.
  void TearDown() override { SetScreenDisplay(nullptr); }
  // Installing a display closes the screen first, so a test can call this again to start over with
  // other keys.
  void Open(std::vector<int> keys) {
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(std::move(keys), &log));
    ASSERT_EQ(OpenScreen(), std::nullopt);
  }
  ScriptLog log;
};

TEST_F(ScreenModelTest, ColoursAreSixBitsAndShowAtFullRange) {
  SetScreenColour(8, {63, 25, 0});
  EXPECT_EQ(ScreenColour(8), (Rgb6{63, 25, 0}));
  // 65 & 63 is 1 and 17 & 15 is 1, so this sets colour 1.
  SetScreenColour(17, {64 + 1, 2, 3});  // index and components wrap like the hardware's
  EXPECT_EQ(ScreenColour(1), (Rgb6{1, 2, 3}));
  EXPECT_EQ(DisplayLevel(0), 0);
  EXPECT_EQ(DisplayLevel(63), 255);
  // 25 << 2 is 100, and the top bits 25 >> 4 add 1, giving 101 or 0x65. For 42 it is 168 + 2 =
  // 170.
  EXPECT_EQ(DisplayLevel(25), 0x65);
  EXPECT_EQ(DisplayLevel(42), 0xAA);
}

TEST_F(ScreenModelTest, OpenStartsBlackAndCloseReachesTheDisplay) {
  FillRectangle(0, 0, 10, 10, 5);
  CloseScreen();
  EXPECT_FALSE(ScreenIsOpen());
  // Opens the same display again, since closing keeps it; hence two opens and one close in the
  // log.
  ASSERT_EQ(OpenScreen(), std::nullopt);
  EXPECT_EQ(PixelAt(3, 3), 0);
  EXPECT_EQ(ScreenColour(5), Rgb6{});
  EXPECT_EQ(log.opens, 2);
  EXPECT_EQ(log.closes, 1);
}

TEST_F(ScreenModelTest, OpenFailureGivesTheDisplaysReason) {
  // SetUp left the screen open, and OpenScreen returns at once in that state without asking the
  // display.
  CloseScreen();
  log.failOpen = true;
  log.failure = "No available video device";
  EXPECT_EQ(OpenScreen(), std::optional<std::string>("No available video device"));
  EXPECT_FALSE(ScreenIsOpen());
  EXPECT_EQ(ReadScreenKey(), kKeyWindowClosed) << "no key can come from a closed screen";
}

TEST_F(ScreenModelTest, FillRectangleTakesCornersInAnyOrderAndClips) {
  FillRectangle(12, 7, 10, 5, 9);
  EXPECT_EQ(PixelAt(10, 5), 9);
  EXPECT_EQ(PixelAt(12, 7), 9);
  EXPECT_EQ(PixelAt(13, 7), 0);
  EXPECT_EQ(PixelAt(12, 8), 0);
  // The far corner is cut to (639, 479), the last pixel of the frame.
  FillRectangle(630, 470, 700, 500, 3);
  EXPECT_EQ(PixelAt(639, 479), 3);
  FillRectangle(-5, -5, -1, -1, 3);  // wholly off the screen: nothing
  EXPECT_EQ(PixelAt(0, 0), 0);
}

TEST_F(ScreenModelTest, GlyphsAreCodePage437) {
  struct Case {
    uint8_t code;
    std::array<uint8_t, 8> lines;
  };
  const Case cases[] = {
      {0x20, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
      {0xDC, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},              // lower half block
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},              // upper half block
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half block
      {0xC4, {0, 0, 0, 0, 0xFF, 0, 0, 0}},                       // box drawing horizontal
  };
  for (const Case& c : cases) {
    auto g = Glyph(c.code);
    EXPECT_TRUE(std::equal(g.begin(), g.end(), c.lines.begin())) << int(c.code);
  }
  // Every glyph the tests write out is the screen's.
  for (const test::PcGlyph& reference : test::kPcGlyphs) {
    auto g = Glyph(reference.code);
    EXPECT_TRUE(std::equal(g.begin(), g.end(), reference.lines.begin())) << int(reference.code);
  }
}

TEST_F(ScreenModelTest, TextSitsOnItsBottomLineAndDrawsOnlySetPixels) {
  FillRectangle(0, 460, 639, 479, 6);
  DrawText(8, 479, "A\xDB", 15);
  const std::array<uint8_t, 8> glyph = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};  // A
  for (int line = 0; line < 8; ++line) {
    for (int col = 0; col < 8; ++col) {
      bool set = glyph[line] & (0x80 >> col);
      EXPECT_EQ(PixelAt(8 + col, 472 + line), set ? 15 : 6) << line << "," << col;
    }
  }
  for (int line = 472; line < 480; ++line) {
    for (int col = 16; col < 24; ++col) EXPECT_EQ(PixelAt(col, line), 15);
  }
  EXPECT_EQ(PixelAt(8, 471), 6) << "above the text";
  EXPECT_EQ(PixelAt(7, 475), 6) << "left of the text";
  EXPECT_EQ(PixelAt(24, 475), 6) << "after the text";
  // Four columns of the first block fit, 636 to 639; the second would start at 644, so drawing
  // stops there.
  DrawText(636, 479, "\xDB\xDB", 2);  // runs off the right edge
  EXPECT_EQ(PixelAt(639, 479), 2);
}

// Colours of a test pattern: pixel (x, y) of the block has colour (x + 2y) % 16.
int PatternColour(int x, int y) { return (x + 2 * y) % 16; }

TEST_F(ScreenModelTest, GetImageGivesThePlaneLayout) {
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x)
      FillRectangle(100 + x, 50 + y, 100 + x, 50 + y, PatternColour(x, y));
  }
  std::vector<uint8_t> image = GetImage(109, 52, 100, 50);
  ASSERT_EQ(image.size(), 4u + 3 * 4 * 2);
  EXPECT_EQ(PlaneImageWidth(image), 10);
  EXPECT_EQ(PlaneImageHeight(image), 3);
  EXPECT_EQ(image[0], 9);
  EXPECT_EQ(image[2], 2);
  // Line 0 holds colours 0..9: bit 3 is set for 8 and 9 (pixels 8, 9 are the
  // second byte's two leftmost bits), bit 0 for every odd pixel.
  const uint8_t line0[8] = {0x00, 0xC0, 0x0F, 0x00, 0x33, 0x00, 0x55, 0x40};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image[4 + i], line0[i]) << i;
}

TEST_F(ScreenModelTest, PutImageReplacesOrCombinesAndClips) {
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) FillRectangle(x, y, x, y, PatternColour(x, y));
  }
  std::vector<uint8_t> image = GetImage(0, 0, 11, 3);
  // Twelve columns use both ways of drawing: the first eight as one word, the last four one by
  // one.
  PutImage(300, 200, image, PutMode::kReplace);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(PixelAt(300 + x, 200 + y), PatternColour(x, y));
  }
  EXPECT_EQ(PixelAt(312, 200), 0) << "nothing beside the image";
  FillRectangle(400, 200, 411, 203, 5);
  PutImage(400, 200, image, PutMode::kExclusiveOr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(PixelAt(400 + x, 200 + y), PatternColour(x, y) ^ 5);
  }
  // Any colour combined with itself by exclusive or gives 0.
  PutImage(300, 200, image, PutMode::kExclusiveOr);  // its own copy clears it
  EXPECT_EQ(PixelAt(303, 202), 0);
  EXPECT_EQ(PixelAt(311, 203), 0);
  // Six columns and two lines fit, so the screen's last pixel shows image pixel (5, 1), colour 7.
  PutImage(634, 478, image, PutMode::kReplace);  // half off the screen
  EXPECT_EQ(PixelAt(639, 479), PatternColour(5, 1));
  // Six columns and two lines are cut off, so the screen's first pixel shows image pixel (6, 2),
  // colour 10. The start in the middle of a plane byte forces single pixels.
  PutImage(-6, -2, image, PutMode::kReplace);
  EXPECT_EQ(PixelAt(0, 0), PatternColour(6, 2));
}

TEST_F(ScreenModelTest, PutImageDrawsOnlyTheLinesItHolds) {
  std::vector<uint8_t> image(4 + 4, 0xFF);  // one line of 8 pixels, white
  image[0] = 7;
  image[1] = 0;
  image[2] = 99;  // claims 100 lines
  image[3] = 0;
  // One line takes four bytes, one per plane, and the data behind the header is four bytes long,
  // so 1 of the 100 claimed lines is drawn. All four plane bits set make colour 15.
  PutImage(10, 10, image, PutMode::kReplace);
  EXPECT_EQ(PixelAt(10, 10), 15);
  EXPECT_EQ(PixelAt(10, 11), 0);
  PutImage(10, 10, std::span<const uint8_t>(image.data(), 3), PutMode::kReplace);  // no header
}

TEST_F(ScreenModelTest, KeysComeInOrderAndTheClosedWindowStays) {
  CloseScreen();
  // The 0 and 72 are one extended key, which takes two reads below.
  Open({'c', 0, 72, 13});
  EXPECT_EQ(ReadScreenKey(), 'c');
  EXPECT_EQ(ReadScreenKey(), 0);
  EXPECT_EQ(ReadScreenKey(), 72);
  EXPECT_EQ(ReadScreenKey(), 13);
  // With the script used up, the closed window is reported, and the second read shows that the
  // report isn't consumed.
  EXPECT_EQ(ReadScreenKey(), kKeyWindowClosed);
  EXPECT_EQ(ReadScreenKey(), kKeyWindowClosed);
  EXPECT_GE(log.presents, 1) << "the frame is shown before a key is awaited";
}

TEST_F(ScreenModelTest, TextReadsBackFromTheFrame) {
  DrawText(0, 479, "CORRECT: $80  [Press '?' for menue]", 15);
  DrawText(16, 100, "size=   9", 3);
  EXPECT_EQ(TextAt(ScreenFrame(), 479), "CORRECT: $80  [Press '?' for menue]");
  // The text starts at column 16, so two blank cells come before it when the line is read from the
  // left edge.
  EXPECT_EQ(TextAt(ScreenFrame(), 100), "  size=   9");
  FillRectangle(0, 0, 2, 7, 1);  // three columns of a cell: no glyph
  EXPECT_EQ(TextAt(ScreenFrame(), 7), "~");
}

}  // namespace
}  // namespace geos
