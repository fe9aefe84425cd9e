#include "tools/grafout/dialogue.h"

#include "host/screen_model.h"
#include "tests/support/screen_script.h"
#include "picture/paint.h"
#include "picture/palette.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tools/grafout/graphics_screen.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/fixture_test.h"

namespace geos::grafout {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::PaintBuilder;

// The dialogue's own lines, as the user reads them.
const std::string kScrapMenu = "<c>orrect  <l>evel  <e>rror  <d>one";
const std::string kPaintMenu = "<c>orrect  <g>ap  <l>evel  <e>rror  <d>one";
const std::string kNoErrorLine = "CORRECT: no reason  [Press '?' for menue]";
const std::string kNoPositionLine = "ERROR: no error file position found  [Press '?' for menu]";
const std::string kLevelPrompt = "Level: <0> back  <1> stop  <2> continue  <3> continue b/w";

std::string CorrectionMenu(const char* value, const char* size) {
  return std::string("CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [") + value +
         "]  size=" + size;
}

class DialogueTest : public GrafoutFixture {
 protected:
  void TearDown() override {
    screen.reset();
    SetScreenDisplay(nullptr);
    GrafoutFixture::TearDown();
  }
  // The screen open with the Commodore 64 colours and these keys to come; a
  // compacted bitmap is shown alone, geoPaint strips from line 0 down.
  void Keys(std::string_view keys, PictureLayout layout = PictureLayout::kSingle) {
    screen.reset();
    log = ScriptLog{};
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(ScriptedDisplay::Keys(keys), &log));
    screen = std::make_unique<GraphicsScreen>();
    screen->Begin("PICTURE", layout);
    if (layout == PictureLayout::kSingle) {
      screen->StartPicture("PICTURE $00");
    } else {
      screen->Progress();
    }
  }
  void LoadScrap(const Bytes& chain) {
    scrap.Load(0, chain);
    scrap.Decode();
  }
  void LoadStrip(const Bytes& chain) {
    strip.Load(3, chain);
    strip.Decode();
  }
  // Runs the dialogue in the frame; -1 when the run ended instead.
  int Dialogue(PictureDecoder& picture) {
    int level = -1;
    int code = Run([&] { level = CorrectionDialogue(picture, *screen); });
    EXPECT_EQ(code, kExitDone) << out;
    return level;
  }
  std::vector<std::string> Statuses() const { return log.statusAtKey; }

  ScrapDecoder scrap;
  PaintDecoder strip;
  ScriptLog log;
  std::unique_ptr<GraphicsScreen> screen;
};

// A picture of one card, 8 lines: 9 bytes expected. Its literal run of nine
// bytes (offset 3) is damaged to a zero run; the bytes behind it, all 1,
// then read as codes. Literal runs 1, 3, 5, 7 give 5, 6, 7, 8 bytes, and
// 0x89 is the first value that gives 9 again.
Bytes DamagedScrap() { return BitmapBuilder(1, 8).Raw({128}).Raw(Bytes(9, 1)).Build(); }

TEST_F(DialogueTest, TextsOfTheDialogues) {
  // Every status line in order, the search's own included.
  LoadScrap(DamagedScrap());
  RecordingScreen recorder("CDD");
  int level = -1;
  ASSERT_EQ(Run([&] { level = CorrectionDialogue(scrap, recorder); }), kExitDone) << out;
  EXPECT_EQ(level, kLevelCorrect);
  EXPECT_EQ(recorder.statuses, (std::vector<std::string>{
                                   "CORRECT: ind[0] at 3 in $00  [Press '?' for menue]",
                                   "CORRECT: $81", "CORRECT: $82", "CORRECT: $83", "CORRECT: $84",
                                   "CORRECT: $85", "CORRECT: $86", "CORRECT: $87", "CORRECT: $88",
                                   "CORRECT: $89", CorrectionMenu("89", "   9"), kScrapMenu}));
}

TEST_F(DialogueTest, ErrorMenuAndLevels) {
  struct Case {
    const char* keys;
    int level;
    std::vector<std::string> statuses;
  };
  const std::string error = "CORRECT: ind[0] at 3 in $00  [Press '?' for menue]";
  const Case cases[] = {
      {"D", kLevelCorrect, {error}},
      {"?xd", kLevelCorrect, {error, kScrapMenu, kScrapMenu}},
      {"L0E"
       "L2",
       kLevelContinue,
       {error, kLevelPrompt, kScrapMenu, error, kLevelPrompt}},
      {"l9x3", kLevelBlackWhite, {error, kLevelPrompt, kLevelPrompt, kLevelPrompt}},
      {"L1", kLevelStop, {error, kLevelPrompt}},
      {"GD", kLevelCorrect, {error, error}},  // no gap in a compacted bitmap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LoadScrap(DamagedScrap());
    ASSERT_EQ(scrap.Fault().message, "ind[0] at 3 in $00");
    Keys(c.keys);
    EXPECT_EQ(Dialogue(scrap), c.level);
    EXPECT_EQ(Statuses(), c.statuses);
  }
}

TEST_F(DialogueTest, CorrectFindsTheValueThenStepsAndUndoes) {
  LoadScrap(DamagedScrap());
  Keys("C++++-UD");
  EXPECT_EQ(Dialogue(scrap), kLevelCorrect);
  // After the search: 0x89 gives the expected 9 bytes. + reads literal runs
  // of 10 to 13 bytes from a chain that holds 9: all too short.
  EXPECT_EQ(
      Statuses(),
      (std::vector<std::string>{
          "CORRECT: ind[0] at 3 in $00  [Press '?' for menue]", CorrectionMenu("89", "   9"),
          CorrectionMenu("8A", "   9"), CorrectionMenu("8B", "   9"), CorrectionMenu("8C", "   9"),
          CorrectionMenu("8D", "   9"), CorrectionMenu("8C", "   9"), kScrapMenu}));
  EXPECT_EQ(scrap.Byte(3), 128) << "undo puts the old byte back";
  EXPECT_EQ(scrap.Fault().message, "ind[0] at 3 in $00") << "and decodes it again";
}

TEST_F(DialogueTest, CorrectedPictureShowsNoReasonAndIsDecodedAgain) {
  LoadScrap(DamagedScrap());
  Keys("CDED");
  EXPECT_EQ(Dialogue(scrap), kLevelCorrect);
  EXPECT_EQ(scrap.Byte(3), 0x89);
  EXPECT_EQ(Statuses().at(3), kNoErrorLine);
  EXPECT_TRUE(scrap.Picture().Complete());
  EXPECT_EQ(TextAt(ScreenFrame(), 479), kNoErrorLine);
}

TEST_F(DialogueTest, SearchWithoutAnswerLeavesTheByte) {
  // Nothing follows the damaged byte, so no value can give the 9 bytes.
  LoadScrap(BitmapBuilder(1, 8).Raw({128}).Build());
  ASSERT_EQ(scrap.Fault().faultOffset, 3);
  Keys("CDD");
  Dialogue(scrap);
  EXPECT_EQ(scrap.Byte(3), 128);
  EXPECT_EQ(Statuses().at(1), CorrectionMenu("80", "   0"));
}

// A search that finds nothing leaves the byte as it was: the correction
// line shows that byte, the picture on the screen is its decoding, and the
// steps go on from it.
TEST_F(DialogueTest, FailedSearchShowsTheByteThatIsThere) {
  struct Case {
    const char* what;
    bool paint;
    Bytes chain;
    int offset;
    std::vector<std::string> menus;  // after the search, after "+"
    int count;                       // decoded with the byte there at the end
  };
  const Case cases[] = {
      // Nothing follows the damaged byte: no value gives the 9 bytes.
      {"compacted bitmap",
       false,
       BitmapBuilder(1, 8).Raw({128}).Build(),
       3,
       {CorrectionMenu("80", "   0"), CorrectionMenu("81", "   0")},
       0},
      // A literal run code 0 in front of 3 bytes that no code turns into a
      // strip; the search starts at 65 and gives up at a range end.
      {"geoPaint strip",
       true,
       PaintBuilder().Literal({}).Raw({1, 2, 3}).Build(),
       0,
       {CorrectionMenu("00", "   1"), CorrectionMenu("01", "   2")},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureDecoder& picture = c.paint ? static_cast<PictureDecoder&>(strip) : scrap;
    if (c.paint) {
      LoadStrip(c.chain);
      Keys("C+DD", PictureLayout::kStrips);
    } else {
      LoadScrap(c.chain);
      Keys("C+DD");
    }
    ASSERT_EQ(picture.Fault().faultOffset, c.offset);
    const uint8_t old = picture.Byte(c.offset);
    EXPECT_EQ(Dialogue(picture), kLevelCorrect);
    const std::vector<std::string> statuses = Statuses();
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(statuses.begin() + 1, statuses.begin() + 3), c.menus);
    EXPECT_EQ(picture.Byte(c.offset), uint8_t(old + 1));
    EXPECT_EQ(picture.Count(), c.count);
    // The screen shows the picture as decoded with that byte.
    const PlaneImage shown = Rendered(picture, picture.ShownRows(469));
    for (int y = 0; y < shown.Lines(); ++y)
      for (int x = 0; x < shown.Width(); ++x)
        ASSERT_EQ(geos::PixelAt(x, y), PixelAt(shown, x, y)) << x << "," << y;
  }
}

TEST_F(DialogueTest, CorrectWithoutPositionSaysSo) {
  LoadScrap(BitmapBuilder(1, 8).Repeat(8, 0xFF).Build());
  ASSERT_EQ(scrap.Fault().message, "$00 has wrong size");
  Keys("CD");
  Dialogue(scrap);
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"CORRECT: $00 has wrong size  [Press '?' for menue]",
                                      kNoPositionLine}));
}

TEST_F(DialogueTest, WindowClosedInTheDialogueEndsTheRun) {
  LoadScrap(DamagedScrap());
  Keys("?");
  EXPECT_EQ(Run([&] { CorrectionDialogue(scrap, *screen); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: window closed\n");
}

// ---- geoPaint -----------------------------------------------------------------

// A strip whose bitmap (1280 bytes) ends in a repeat code damaged to 128:
// 1270 bytes are decoded. The search from 0x81 sees 1271 and sets the repeat
// that closes the gap at once: 0x81 + 9 = 0x8A, a complete bitmap (1448).
Bytes DamagedStrip() {
  PaintBuilder b;
  for (int i = 0; i < 10; ++i) b.Repeat(127, 0xF0);
  return b.Raw({128, 0xF0}).Build();
}

TEST_F(DialogueTest, PaintCorrectionSearchesByRangeAndRedraws) {
  LoadStrip(DamagedStrip());
  ASSERT_EQ(strip.Fault().message, "rep[0] at 20 in #3");
  ASSERT_EQ(strip.Strip().count, 1270);
  Keys("C+UD", PictureLayout::kStrips);
  for (int k = 0; k < 3; ++k) screen->Progress();  // the fourth strip: line 48
  EXPECT_EQ(Dialogue(strip), kLevelCorrect);
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"CORRECT: rep[0] at 20 in #3  [Press '?' for menue]",
                                      CorrectionMenu("8A", "1448"), CorrectionMenu("8B", "1281"),
                                      kPaintMenu}));
  EXPECT_EQ(strip.Byte(20), 128);
  EXPECT_EQ(strip.Strip().count, 1270) << "undo decodes the old byte";
  EXPECT_EQ(geos::PixelAt(0, 48), 11) << "the strip was drawn at its line";
  EXPECT_EQ(geos::PixelAt(0, 47), 0);
}

TEST_F(DialogueTest, PaintByteGoesToTheScreenAndClearsBelowAShortStrip) {
  LoadStrip(DamagedStrip());
  Keys("CDD", PictureLayout::kStrips);
  for (int k = 0; k < 6; ++k) screen->Progress();  // line 96
  FillRectangle(0, 96, 639, 127, 5);
  EXPECT_EQ(Dialogue(strip), kLevelCorrect);
  EXPECT_TRUE(strip.Complete());
  EXPECT_EQ(geos::PixelAt(0, 96), 11) << "0xF0: dark grey set pixels";
  EXPECT_EQ(geos::PixelAt(4, 111), 15) << "light grey clear pixels";
  EXPECT_EQ(geos::PixelAt(0, 112), 0);
  EXPECT_EQ(geos::PixelAt(639, 127), 0);
  EXPECT_EQ(geos::PixelAt(0, 128), 0);

  // Undone, the strip is incomplete again and drawn with 32 lines.
  LoadStrip(DamagedStrip());
  Keys("CUD", PictureLayout::kStrips);
  for (int k = 0; k < 6; ++k) screen->Progress();
  FillRectangle(0, 96, 639, 127, 5);
  EXPECT_EQ(Dialogue(strip), kLevelCorrect);
  EXPECT_FALSE(strip.Complete());
  EXPECT_EQ(strip.Rows(), 4);
  EXPECT_EQ(geos::PixelAt(0, 96 + 31), 0) << "the 32nd line, never decoded: black";
  EXPECT_EQ(geos::PixelAt(0, 96 + 32), 0);
}

TEST_F(DialogueTest, GapKeyAcceptsOnlyACompleteStrip) {
  Bytes bytes = test::PaintStripBytes();
  bytes[1283] = 7;
  LoadStrip(PaintBuilder().Encode(bytes).Build());
  ASSERT_EQ(strip.Fault().message, "gap not null in #3");
  Keys("G", PictureLayout::kStrips);
  EXPECT_EQ(Dialogue(strip), kLevelNone);
  EXPECT_EQ(strip.Strip().data[1283], 0);

  LoadStrip(PaintBuilder().Repeat(100, 1).Build());
  ASSERT_EQ(strip.Fault().message, "#3 has wrong size");
  Keys("GcD", PictureLayout::kStrips);
  EXPECT_EQ(Dialogue(strip), kLevelCorrect);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{
                            "CORRECT: #3 has wrong size  [Press '?' for menue]",
                            "CORRECT: #3 has wrong size  [Press '?' for menue]", kNoPositionLine}));
}

TEST_F(DialogueTest, PaintLevelBackShowsThePaintMenu) {
  LoadStrip(DamagedStrip());
  Keys("L0?L3", PictureLayout::kStrips);
  EXPECT_EQ(Dialogue(strip), kLevelBlackWhite);
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"CORRECT: rep[0] at 20 in #3  [Press '?' for menue]",
                                      kLevelPrompt, kPaintMenu, kPaintMenu, kLevelPrompt}));
}

}  // namespace
}  // namespace geos::grafout
