#include "tools/grafout/dialogue.h"

#include "host/screen.h"
#include "host/screen_script.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tools/grafout/paint.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/scrap.h"
#include "tools/grafout/screen.h"
#include "tools/grafout/test_fixture.h"

namespace geos::grafout {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::PaintBuilder;

class DialogueTest : public GrafoutTest {
 protected:
  void TearDown() override {
    StartScreen();
    SetScreenDisplay(nullptr);
    GrafoutTest::TearDown();
  }
  // The screen open with the Commodore 64 colours and these keys to come.
  void Keys(std::string_view keys) {
    log = ScriptLog{};
    SetScreenDisplay(std::make_unique<ScriptedDisplay>(ScriptedDisplay::Keys(keys), &log));
    StartScreen();
    UsePalette(kC64Palette);
  }
  void LoadScrap(const Bytes& chain) {
    Load(chain);
    SetScrapChain(0);
    DecodeScrap();
  }
  void LoadStrip(const Bytes& chain) {
    Open({{3, chain}}, 3, "Paint Image V1.1");
    SetStripChain(3);
    DecodePaintChain();
  }
  // Runs a dialogue in the frame; -1 when the run ended instead.
  int Dialogue(const std::function<int()>& dialogue) {
    int level = -1;
    int code = Run([&] { level = dialogue(); });
    EXPECT_EQ(code, kExitDone) << out;
    return level;
  }
  std::vector<std::string> Statuses() const { return log.statusAtKey; }
  ScriptLog log;
};

// A picture of one card, 8 lines: 9 bytes expected. Its literal run of nine
// bytes (offset 3) is damaged to a zero run; the bytes behind it, all 1,
// then read as codes. Literal runs 1, 3, 5, 7 give 5, 6, 7, 8 bytes, and
// 0x89 is the first value that gives 9 again.
Bytes DamagedScrap() {
  return BitmapBuilder(1, 8).Raw({128}).Raw(Bytes(9, 1)).Build();
}

TEST_F(DialogueTest, TextsOfTheDialogues) {
  EXPECT_EQ(ErrorLine("ind[0] at 57 in $00"), "CORRECT: ind[0] at 57 in $00  [Press '?' for menue]");
  EXPECT_EQ(CorrectionMenu(0x8C, 9),
            "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [8C]  size=   9");
  EXPECT_EQ(CorrectionMenu(5, 1448),
            "CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [05]  size=1448");
  EXPECT_EQ(SearchLine(0xA), "CORRECT: $0A");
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
      {"L0E" "L2", kLevelContinue, {error, kLevelPrompt, kScrapMenu, error, kLevelPrompt}},
      {"l9x3", kLevelBlackWhite, {error, kLevelPrompt, kLevelPrompt, kLevelPrompt}},
      {"L1", kLevelStop, {error, kLevelPrompt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LoadScrap(DamagedScrap());
    ASSERT_EQ(ScrapFault().message, "ind[0] at 3 in $00");
    Keys(c.keys);
    EXPECT_EQ(Dialogue([] { return ScrapDialogue(kLevelCorrect); }), c.level);
    EXPECT_EQ(Statuses(), c.statuses);
  }
}

TEST_F(DialogueTest, CorrectFindsTheValueThenStepsAndUndoes) {
  LoadScrap(DamagedScrap());
  Keys("C++++-UD");
  EXPECT_EQ(Dialogue([] { return ScrapDialogue(kLevelCorrect); }), kLevelCorrect);
  auto menu = [](int value, int count) { return CorrectionMenu(value, count); };
  // After the search: 0x89 gives the expected 9 bytes. + reads literal runs
  // of 10 to 13 bytes from a chain that holds 9: all too short.
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"CORRECT: ind[0] at 3 in $00  [Press '?' for menue]",
                                      menu(0x89, 9), menu(0x8A, 9), menu(0x8B, 9), menu(0x8C, 9),
                                      menu(0x8D, 9), menu(0x8C, 9), kScrapMenu}));
  EXPECT_EQ(ChainBuffer()[3], 128) << "undo puts the old byte back";
  EXPECT_EQ(ScrapFault().message, "ind[0] at 3 in $00") << "and decodes it again";
}

TEST_F(DialogueTest, CorrectedPictureShowsNoReasonAndIsDecodedAgain) {
  LoadScrap(DamagedScrap());
  Keys("CDED");
  EXPECT_EQ(Dialogue([] { return ScrapDialogue(kLevelCorrect); }), kLevelCorrect);
  EXPECT_EQ(ChainBuffer()[3], 0x89);
  EXPECT_EQ(Statuses().at(3), kNoErrorLine);
  EXPECT_TRUE(Scrap().Complete());
  EXPECT_EQ(TextAt(ScreenFrame(), 479), kNoErrorLine);
}

TEST_F(DialogueTest, SearchWithoutAnswerLeavesTheByte) {
  // Nothing follows the damaged byte, so no value can give the 9 bytes.
  LoadScrap(BitmapBuilder(1, 8).Raw({128}).Build());
  ASSERT_EQ(ScrapFault().faultOffset, 3);
  Keys("CDD");
  Dialogue([] { return ScrapDialogue(kLevelCorrect); });
  EXPECT_EQ(ChainBuffer()[3], 128);
  EXPECT_EQ(Statuses().at(1), CorrectionMenu(128, 0));
}

TEST_F(DialogueTest, CorrectWithoutPositionSaysSo) {
  LoadScrap(BitmapBuilder(1, 8).Repeat(8, 0xFF).Build());
  ASSERT_EQ(ScrapFault().message, "$00 has wrong size");
  Keys("CD");
  Dialogue([] { return ScrapDialogue(kLevelCorrect); });
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"CORRECT: $00 has wrong size  [Press '?' for menue]",
                                                  kNoPositionLine}));
}

TEST_F(DialogueTest, WindowClosedInTheDialogueEndsTheRun) {
  LoadScrap(DamagedScrap());
  Keys("?");
  EXPECT_EQ(Run([] { ScrapDialogue(kLevelCorrect); }), kExitFatal);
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
  ASSERT_EQ(StripFault().message, "rep[0] at 20 in #3");
  ASSERT_EQ(Strip().count, 1270);
  Keys("C+UD");
  EXPECT_EQ(Dialogue([] { return PaintDialogue(kLevelCorrect, 48); }), kLevelCorrect);
  EXPECT_EQ(Statuses(),
            (std::vector<std::string>{"CORRECT: rep[0] at 20 in #3  [Press '?' for menue]",
                                      CorrectionMenu(0x8A, 1448), CorrectionMenu(0x8B, 1281),
                                      kPaintMenu}));
  EXPECT_EQ(ChainBuffer()[20], 128);
  EXPECT_EQ(Strip().count, 1270) << "undo decodes the old byte";
  EXPECT_EQ(geos::PixelAt(0, 48), 11) << "the strip was drawn at its line";
}

TEST_F(DialogueTest, PaintByteGoesToTheScreenAndClearsBelowAShortStrip) {
  LoadStrip(DamagedStrip());
  Keys("");
  FillRectangle(0, 100, 639, 131, 5);
  SetPaintByte(20, 0x8A, 100);
  EXPECT_TRUE(Strip().Complete());
  EXPECT_EQ(StripImage().Lines(), 16);
  EXPECT_EQ(geos::PixelAt(0, 100), 11) << "0xF0: dark grey set pixels";
  EXPECT_EQ(geos::PixelAt(4, 115), 15) << "light grey clear pixels";
  EXPECT_EQ(geos::PixelAt(0, 116), 0);
  EXPECT_EQ(geos::PixelAt(639, 131), 0);
  SetPaintByte(20, 0x80, 100);
  EXPECT_EQ(StripImage().Lines(), 32) << "an incomplete strip is drawn with 32 lines";
  EXPECT_EQ(geos::PixelAt(0, 100 + 31), 0);
}

TEST_F(DialogueTest, PaintSearchGivesUpAfterFourPassesOverTheRanges) {
  // A literal run code 0 in front of 8 bytes that no code can turn into a
  // strip: the search must end, with the byte at a range end.
  LoadStrip(PaintBuilder().Literal({}).Raw({1, 2, 3}).Build());
  ASSERT_EQ(StripFault().faultOffset, 0);
  int value = 0;
  Keys("");
  int code = Run([&] { PaintAutoSearch(value, 0, 0); });
  EXPECT_EQ(code, kExitDone) << out;
  // Literal runs (1), patterns (2), repeats (3), literal runs again (4).
  EXPECT_EQ(value, 64);
  EXPECT_EQ(ChainBuffer()[0], 64);
}

TEST_F(DialogueTest, GapKeyAcceptsOnlyACompleteStrip) {
  Bytes strip = test::PaintStripBytes();
  strip[1283] = 7;
  LoadStrip(PaintBuilder().Encode(strip).Build());
  ASSERT_EQ(StripFault().message, "gap not null in #3");
  Keys("G");
  EXPECT_EQ(Dialogue([] { return PaintDialogue(kLevelCorrect, 0); }), kLevelNone);
  EXPECT_EQ(Strip().data[1283], 0);

  LoadStrip(PaintBuilder().Repeat(100, 1).Build());
  ASSERT_EQ(StripFault().message, "#3 has wrong size");
  Keys("GcD");
  EXPECT_EQ(Dialogue([] { return PaintDialogue(kLevelCorrect, 0); }), kLevelCorrect);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"CORRECT: #3 has wrong size  [Press '?' for menue]",
                                                  "CORRECT: #3 has wrong size  [Press '?' for menue]",
                                                  kNoPositionLine}));
}

TEST_F(DialogueTest, PaintLevelBackShowsThePaintMenu) {
  LoadStrip(DamagedStrip());
  Keys("L0?L3");
  EXPECT_EQ(Dialogue([] { return PaintDialogue(kLevelCorrect, 0); }), kLevelBlackWhite);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"CORRECT: rep[0] at 20 in #3  [Press '?' for menue]",
                                                  kLevelPrompt, kPaintMenu, kPaintMenu, kLevelPrompt}));
}

}  // namespace
}  // namespace geos::grafout
