#include "tools/grafout/graphics_screen.h"

#include <set>

#include "host/screen_model.h"
#include "tests/support/screen_script.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tools/grafout/picture_screen.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/fixture_test.h"

namespace geos::grafout {
namespace {

using test::BitmapBuilder;
using test::Bytes;

class ScreenTest : public GrafoutFixture {
 protected:
  void SetUp() override {
    GrafoutFixture::SetUp();
    Keys({});
  }
  void TearDown() override {
    // The screen goes while its display is still installed, since an open one closes itself; the
    // display goes before the log it points to.
    screen.reset();
    SetScreenDisplay(nullptr);
    GrafoutFixture::TearDown();
  }
  // A scripted display with these keys; a new screen, closed.
  void Keys(std::vector<int> keys) {
    // Dropped before the log is emptied, so that the close of an earlier screen is not counted in
    // the new log.
    screen.reset();
    log = ScriptLog{};
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(std::move(keys), &log));
    screen = std::make_unique<GraphicsScreen>();
  }
  std::string Status() { return TextAt(ScreenFrame(), 479); }
  ScriptLog log;
  std::unique_ptr<GraphicsScreen> screen;
};

TEST_F(ScreenTest, UsePaletteSetsTheRecordsColoursInSixBits) {
  screen->UsePalette(kC64Palette);
  EXPECT_TRUE(screen->IsOpen());
  // Components are divided by 4 and the remainder dropped: hex BB is 187 and gives 46, hex 44 is
  // 68 and gives 17.
  EXPECT_EQ(ScreenColour(8), (Rgb6{63, 25, 0})) << "orange";
  EXPECT_EQ(ScreenColour(15), (Rgb6{46, 46, 46})) << "light grey BB";
  EXPECT_EQ(ScreenColour(9), (Rgb6{42, 17, 0})) << "brown AA 44 00";
  screen->UsePalette(kPcPalette);
  EXPECT_EQ(log.opens, 1) << "an open screen stays open";
  EXPECT_EQ(ScreenColour(6), (Rgb6{42, 21, 0}));
  EXPECT_EQ(ScreenColour(9), (Rgb6{21, 21, 63}));
}

TEST_F(ScreenTest, StatusLineIsClearedAndWrittenInTheTextColour) {
  screen->UsePalette(kC64Palette);
  FillRectangle(0, 460, 639, 479, 4);
  screen->ShowStatus("a much longer status text than the next one");
  screen->ShowStatus("PIC $00");
  EXPECT_EQ(Status(), "PIC $00");
  EXPECT_EQ(geos::PixelAt(0, 470), 4) << "the line above the status line is the picture's";
  std::set<int> colours;
  for (int y = 471; y < 480; ++y)
    for (int x = 0; x < 640; ++x) colours.insert(geos::PixelAt(x, y));
  // Colour 4 is gone over the full width; only the background and the text colour of the Commodore
  // record are left.
  EXPECT_EQ(colours, (std::set<int>{0, 15}));
  screen->UsePalette(kPcPalette);
  // A new record does not redraw the status line; its text colour shows with the next text
  // written.
  screen->ShowStatus("X");
  colours.clear();
  for (int y = 471; y < 480; ++y)
    for (int x = 0; x < 8; ++x) colours.insert(geos::PixelAt(x, y));
  EXPECT_EQ(colours, (std::set<int>{0, 7})) << "record 0 writes in colour 7";
}

TEST_F(ScreenTest, OpenWithoutDisplayIsFatalWithTheReason) {
  // Set after SetUp has installed the display, which works because the display holds a pointer to
  // this log and opens only in UsePalette.
  log.failOpen = true;
  log.failure = "No available video device";
  EXPECT_EQ(Run([&] { screen->UsePalette(kC64Palette); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: No available video device\n");
  EXPECT_FALSE(screen->IsOpen());
}

// Line y of the region gets colour 1 + y % 15 over its whole width.
void Stripes() {
  // Colour 0 is left out, so a black line can only be a cleared one, and neighbouring lines
  // differ, so a move by one line shows.
  for (int y = 0; y < 480; ++y) FillRectangle(0, y, 639, y, 1 + y % 15);
}

TEST_F(ScreenTest, ScrollRegionUpMovesTheLinesAndClearsWhatIsLeft) {
  screen->UsePalette(kC64Palette);
  Stripes();
  screen->ScrollRegionUp(0, 0, 639, 432, 216);  // strip 27 of a painting
  for (int y = 0; y < 216; ++y) ASSERT_EQ(geos::PixelAt(320, y), 1 + (y + 216) % 15) << y;
  for (int y = 216; y <= 432; ++y) ASSERT_EQ(geos::PixelAt(5, y), 0) << y;
  EXPECT_EQ(geos::PixelAt(0, 433), 1 + 433 % 15) << "below the region";

  Stripes();
  screen->ScrollRegionUp(639, 100, 600, 10, 500);  // swapped corners, d cut to 90
  EXPECT_EQ(geos::PixelAt(620, 9), 1 + 9 % 15);
  EXPECT_EQ(geos::PixelAt(599, 10), 1 + 10 % 15) << "left of the region";
  EXPECT_EQ(geos::PixelAt(620, 101), 1 + 101 % 15) << "below the region";
  // Line 10 received line 100, and the clearing from y2 - d on takes it too.
  for (int y = 10; y <= 100; ++y) ASSERT_EQ(geos::PixelAt(600, y), 0) << y;

  Stripes();
  screen->ScrollRegionUp(0, 0, 639, 479, 0);
  EXPECT_EQ(geos::PixelAt(0, 0), 1);
  screen->ScrollRegionUp(-50, -50, 900, 900, 1);  // clamped to the screen
  EXPECT_EQ(geos::PixelAt(0, 0), 2);
  EXPECT_EQ(geos::PixelAt(639, 478), 0);
}

TEST_F(ScreenTest, CommandKeysSkipExtendedKeys) {
  // Each 0 is dropped with the code after it: the first call reads three keys to reach 'x', the
  // second five to reach 13, eight together.
  Keys({0, 72, 'x', 0, 59, 0, 80, 13});
  screen->UsePalette(kC64Palette);
  EXPECT_EQ(screen->ReadCommandKey(), 'x');
  EXPECT_EQ(screen->ReadCommandKey(), 13);
  EXPECT_EQ(log.keysRead, 8);
}

TEST_F(ScreenTest, ClosedWindowEndsTheRunAfterTheScreenIsLeft) {
  Keys({'a'});
  // Starts at -1 so that a sink that was never called differs from one called before any close.
  int closesWhenPrinted = -1;
  SetOutputSink([&](std::string_view b) {
    out.append(b);
    closesWhenPrinted = log.closes;
    return true;
  });
  int code = RunTool([] {
    // Local to the body, so the error that leaves the body destroys it and closes the screen.
    GraphicsScreen run;
    run.UsePalette(kC64Palette);
    run.WaitForKey();
    run.WaitForKey();  // the script is used up: the window is closed
  });
  FlushOutput();
  EXPECT_EQ(code, kExitFatal);
  EXPECT_EQ(out, "FATAL: window closed\n");
  EXPECT_EQ(closesWhenPrinted, 1);
  EXPECT_FALSE(ScreenIsOpen());
}

TEST_F(ScreenTest, EveryEndLeavesTheScreenBeforePrinting) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    std::string out;
  };
  // The offset 28 passed to RaiseInternal appears in its message as hex 001C.
  const Case cases[] = {
      {"fatal of another unit", [] { Fatal("empty painting"); }, kExitFatal,
       "FATAL: empty painting\n"},
      {"internal failure", [] { RaiseInternal(kWriteFault, kUnitTool, 28); }, kExitInternal,
       "FATAL: INTERN [Run-time error 101 at 0006:001C]\n"},
      {"heap overflow", [] { throw std::bad_alloc(); }, kExitHeap, "FATAL: Heap overflow\n"},
      {"normal end", [] {}, kExitDone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log for each case, so the counts below belong to this run alone.
    Keys({});
    int closesWhenPrinted = -1;
    out.clear();
    SetOutputSink([&](std::string_view b) {
      out.append(b);
      closesWhenPrinted = log.closes;
      return true;
    });
    int code = RunTool([&] {
      GraphicsScreen run;
      run.UsePalette(kC64Palette);
      c.body();
    });
    FlushOutput();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(out, c.out);
    // The normal end prints nothing, so there is no moment of printing to compare with the close.
    if (!c.out.empty()) {
      EXPECT_EQ(closesWhenPrinted, 1);
    }
    EXPECT_EQ(log.closes, 1);
    EXPECT_EQ(log.keysRead, 0) << "only the screen's own errors wait for a key";
  }
}

TEST_F(ScreenTest, GraphicsFatalShowsTheErrorWaitsForAKeyThenPrints) {
  Keys({0, 75, 'q'});
  std::vector<int> keysWhenPrinted;
  SetOutputSink([&](std::string_view b) {
    out.append(b);
    keysWhenPrinted.push_back(log.keysRead);
    return true;
  });
  int code = RunTool([] {
    GraphicsScreen run;
    run.Begin("PICTURE", PictureLayout::kSingle);
    run.Fail("$00 too short");
  });
  FlushOutput();
  EXPECT_EQ(code, kExitFatal);
  EXPECT_EQ(out, "FATAL: $00 too short\n");
  EXPECT_EQ(log.statusAtKey,
            (std::vector<std::string>{"ERROR: $00 too short", "ERROR: $00 too short",
                                      "ERROR: $00 too short"}));
  ASSERT_FALSE(keysWhenPrinted.empty());
  EXPECT_EQ(keysWhenPrinted[0], 3) << "the message comes after the key";
  EXPECT_EQ(log.closes, 1);
}

TEST_F(ScreenTest, GraphicsFatalWithTheWindowClosedKeepsItsMessage) {
  // With no keys the wait reports a closed window at once. LeaveForFatal ignores that, so the
  // message stays the caller's and not "window closed".
  Keys({});
  EXPECT_EQ(Run([&] {
              screen->UsePalette(kC64Palette);
              screen->LeaveForFatal("#3 too long");
              Fatal("#3 too long");
            }),
            kExitFatal);
  EXPECT_EQ(out, "FATAL: #3 too long\n");
}

TEST_F(ScreenTest, CloseWithPromptWaitsForOneKey) {
  Keys({'z'});
  // UsePalette opens the screen without a name, so the prompt stands alone; after Begin the name
  // and two spaces would come before it.
  screen->UsePalette(kC64Palette);
  screen->Close(true);
  EXPECT_EQ(log.statusAtKey, std::vector<std::string>{"<<Press a key to continue>>"});
  EXPECT_FALSE(screen->IsOpen());
  EXPECT_EQ(log.closes, 1);
  Keys({});
  screen->UsePalette(kC64Palette);
  screen->Close(false);
  EXPECT_EQ(log.keysRead, 0);
  EXPECT_EQ(log.closes, 1);
}

TEST_F(ScreenTest, ShowScrapDrawsTheStreamWithItsColoursBelow) {
  // A complete picture 200 lines high shows 29 card rows: the picture and,
  // below it, its colour bytes drawn as bitmap.
  Bytes stream = test::ScrapStream(40, 200);
  ScrapDecoder picture;
  picture.Load(0, BitmapBuilder(40, 200).Encode(stream).Build());
  picture.Decode();
  ASSERT_TRUE(picture.Fault().message.empty()) << picture.Fault().message;
  screen->Begin("PICTURE", PictureLayout::kSingle);
  screen->StartPicture("PICTURE $00");
  FillRectangle(0, 0, 639, 479, 7);
  screen->ShowPicture(picture);
  std::vector<uint8_t> pixels = test::ScrapPixels(40, 200, stream);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(geos::PixelAt(x, y), pixels[y * 320 + x]) << x << "," << y;
  EXPECT_EQ(geos::PixelAt(320, 10), 0) << "right of the picture the screen is cleared";
  // The colour bytes below the picture are coloured by the bytes after the
  // stream, which are zero: black on black.
  for (int y = 200; y < 240; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(geos::PixelAt(x, y), 0) << x << "," << y;
  EXPECT_EQ(Status(), "PICTURE $00");
}

TEST_F(ScreenTest, ShowScrapOfAnIncompletePictureShowsThePositionColours) {
  // 2 cards x 16 lines: 32 bitmap bytes and 4 colours expected. A zero
  // literal run after 8 bytes, then 8 more: grey, then light red on blue,
  // then black.
  ScrapDecoder picture;
  picture.Load(0x12, BitmapBuilder(2, 16).Repeat(8, 0xFF).Raw({128}).Repeat(8, 0xFF).Build());
  picture.Decode();
  ASSERT_EQ(picture.Fault().message, "ind[0] at 5 in $12");
  screen->Begin("PICTURE", PictureLayout::kSingle);
  screen->StartPicture(PictureStatus("PICTURE", 0x12));
  // Changes the line but not the stored picture status, which StartPicture alone sets and
  // ShowPicture brings back.
  screen->ShowStatus("something else");
  screen->ShowPicture(picture);
  EXPECT_EQ(geos::PixelAt(0, 0), 11) << "byte 0: set pixels dark grey";
  EXPECT_EQ(geos::PixelAt(15, 3), 11) << "byte 7";
  EXPECT_EQ(geos::PixelAt(0, 4), 10) << "byte 8: light red";
  EXPECT_EQ(geos::PixelAt(15, 7), 10) << "byte 15";
  EXPECT_EQ(geos::PixelAt(0, 8), 0) << "byte 16: never reached";
  EXPECT_EQ(Status(), "PICTURE $12") << "every showing writes the picture's status";
}

TEST_F(ScreenTest, ShowScrapGoesOnPastThePictureWhileBytesWereDecoded) {
  // One card 8 lines high (9 bytes expected) with 20 bytes decoded: three
  // card rows are shown, the decoded bytes grey.
  ScrapDecoder picture;
  picture.Load(0, BitmapBuilder(1, 8).Repeat(20, 0xFF).Build());
  picture.Decode();
  ASSERT_EQ(picture.Fault().message, "$00 has wrong size");
  screen->Begin("PICTURE", PictureLayout::kSingle);
  screen->ShowPicture(picture);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(geos::PixelAt(7, y), 11) << y;
  for (int y = 20; y < 30; ++y) EXPECT_EQ(geos::PixelAt(7, y), 0) << y;
  EXPECT_EQ(geos::PixelAt(8, 0), 0);
}

TEST_F(ScreenTest, StripsGoDownTheScreenAndScrollBeforeTheStatusLine) {
  PaintDecoder strip;
  Bytes bytes = test::PaintStripBytes(6);
  strip.Load(0, test::PaintBuilder().Encode(bytes).Build());
  strip.Decode();
  ASSERT_TRUE(strip.Complete());
  std::vector<uint8_t> pixels = test::PaintPixels(bytes);
  screen->Begin("PAINTING", PictureLayout::kStrips);
  EXPECT_EQ(Status(), "PAINTING");
  Stripes();
  // The stripes ran over the status line; it is written again because drawing strips will not
  // restore it.
  screen->ShowStatus("PAINTING");
  // Strips 0 to 26 start at lines 0 to 416; strip 27 would start at 432.
  for (int k = 0; k < 27; ++k) screen->Progress();
  EXPECT_EQ(geos::PixelAt(0, 0), 1) << "placing a strip draws nothing";
  screen->ShowPicture(strip);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(geos::PixelAt(x, 416), pixels[x]) << x;
  EXPECT_EQ(geos::PixelAt(0, 432), 0) << "below a complete strip its 16 lines more are cleared";
  EXPECT_EQ(geos::PixelAt(0, 447), 0);
  EXPECT_EQ(geos::PixelAt(0, 448), 1 + 448 % 15);
  // The next strip: lines 0 to 432 move up by 216 and the strip goes to 216.
  screen->Progress();
  EXPECT_EQ(geos::PixelAt(0, 0), 1 + 216 % 15);
  // The strip drawn at 416 has moved with the rest, to 416 - 216 = 200.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(geos::PixelAt(x, 200), pixels[x]) << x;
  EXPECT_EQ(geos::PixelAt(0, 216), 0);
  screen->ShowPicture(strip);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(geos::PixelAt(x, 216 + 15), pixels[15 * 640 + x]) << x;
  EXPECT_EQ(Status(), "PAINTING") << "a strip leaves the status line alone";
}

TEST_F(ScreenTest, FaultyStripTakesThirtyTwoLines) {
  PaintDecoder strip;
  // Bytes fill one card after another, eight to a card: 16 before the fault take x 0 to 15, the 8
  // after it x 16 to 23, and nothing reaches x 24.
  strip.Load(0, test::PaintBuilder().Repeat(16, 0xFF).Raw({128, 0}).Repeat(8, 0xFF).Build());
  strip.Decode();
  ASSERT_EQ(strip.Fault().message, "rep[0] at 2 in #0");
  screen->Begin("PAINTING", PictureLayout::kStrips);
  screen->Progress();
  screen->Progress();
  FillRectangle(0, 16, 639, 60, 5);
  screen->ShowPicture(strip);
  EXPECT_EQ(geos::PixelAt(0, 16), 11) << "before the fault: grey";
  EXPECT_EQ(geos::PixelAt(16, 16), 10) << "after it: light red";
  EXPECT_EQ(geos::PixelAt(24, 16), 0) << "never decoded";
  EXPECT_EQ(geos::PixelAt(0, 47), 0) << "the fourth card row";
  EXPECT_EQ(geos::PixelAt(0, 48), 5) << "nothing below it";
}

}  // namespace
}  // namespace geos::grafout
