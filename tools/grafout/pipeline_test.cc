#include "tools/grafout/pipeline.h"

#include "picture/paint.h"
#include "picture/pcx_writer.h"
#include "picture/picture_writer.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/fixture_test.h"

namespace geos::grafout {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::PaintBuilder;

// A writer that keeps what it is asked to do; Create fails when told to.
class RecordingWriter final : public PictureWriter {
 public:
  // The call is recorded before the refusal is returned, so a refused file still leaves its event.
  WriteFailure Create(const std::string& name, int, uint16_t width) override {
    events.push_back("create " + name + " " + std::to_string(width));
    return refusal;
  }
  WriteFailure WriteImage(const PlaneImage& image) override {
    events.push_back("lines " + std::to_string(image.Lines()));
    return std::nullopt;
  }
  WriteFailure Close() override {
    events.push_back("close");
    return std::nullopt;
  }
  WriteFailure refusal;
  std::vector<std::string> events;
};

class PipelineTest : public GrafoutFixture {
 protected:
  PictureRun RunOf(PictureScreen& screen, PictureWriter& writer, int level, bool waitKey = false) {
    return PictureRun{*file, screen, writer, level, waitKey, "PICTURE"};
  }
  ScrapDecoder picture;
  PaintDecoder strip;
};

// A picture of one card, 8 lines: 9 bytes expected. Its literal run of nine
// bytes (offset 3) is damaged to a zero run; the ones behind it then read as
// four repeats of one byte. 0x89 is the value that mends it.
Bytes DamagedScrap() { return BitmapBuilder(1, 8).Raw({128}).Raw(Bytes(9, 1)).Build(); }

TEST_F(PipelineTest, LastPaintChain) {
  Open({{0, {}}, {2, PaintBuilder().Repeat(8, 0).Build()}, {40, {}}}, "Paint Image V1.1");
  EXPECT_EQ(LastPaintChain(*file), 40);
  Open({}, "Paint Image V1.1");
  EXPECT_EQ(Run([&] { LastPaintChain(*file); }), kExitFatal);
  EXPECT_EQ(out, "FATAL: empty painting\n");
}

TEST_F(PipelineTest, CorrectionLoopShowsFaultyPicturesAndEndsWithAShowing) {
  struct Case {
    const char* what;
    Bytes chain;
    int runLevel;
    const char* keys;
    int level;
    std::vector<std::string> events;
  };
  const std::string error = "status CORRECT: ind[0] at 3 in $00  [Press '?' for menue]";
  const std::string prompt = "status Level: <0> back  <1> stop  <2> continue  <3> continue b/w";
  const Case cases[] = {
      {"no message",
       BitmapBuilder(1, 8).Repeat(9, 0x10).Build(),
       kLevelCorrect,
       "",
       kLevelNone,
       {"show 9"}},
      {"level 2 of the run",
       DamagedScrap(),
       kLevelContinue,
       "",
       kLevelContinue,
       {"show 4", "show 4"}},
      {"a level picked in the dialogue",
       DamagedScrap(),
       kLevelCorrect,
       "L3",
       kLevelBlackWhite,
       {"show 4", error, prompt, "status PICTURE $00", "show 4"}},
      {"corrected, then decoded again",
       DamagedScrap(),
       kLevelCorrect,
       "CDD",
       kLevelNone,
       {"show 4", error, "status CORRECT: $81", "status CORRECT: $82", "status CORRECT: $83",
        "status CORRECT: $84", "status CORRECT: $85", "status CORRECT: $86", "status CORRECT: $87",
        "status CORRECT: $88", "status CORRECT: $89", "show 9",
        "status CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [89]  size=   9",
        "status <c>orrect  <l>evel  <e>rror  <d>one", "status PICTURE $00", "show 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture.Load(0, c.chain);
    RecordingScreen screen(c.keys);
    int level = -1;
    ASSERT_EQ(
        Run([&] { level = DecodeWithCorrection(picture, screen, c.runLevel, "PICTURE $00"); }),
        kExitDone)
        << out;
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(screen.events, c.events);
  }
}

TEST_F(PipelineTest, CorrectionChangesThePictureNotTheLoadedChain) {
  // The corrected picture is written; the reader's chain stays as read.
  test::TempDir dir;
  Open({{0, DamagedScrap()}});
  RecordingScreen screen("CDD");
  PcxWriter writer(PlainFile);
  ASSERT_EQ(
      Run([&] { ConvertPicture(RunOf(screen, writer, kLevelCorrect), picture, 0, dir / "fixed"); }),
      kExitDone)
      << out;
  EXPECT_EQ(file->ChainBuffer()[3], 128);

  Bytes mended = DamagedScrap();
  mended[3] = 0x89;
  Open({{0, mended}});
  QuietScreen quiet;
  ASSERT_EQ(
      Run([&] { ConvertPicture(RunOf(quiet, writer, kLevelStop), picture, 0, dir / "mended"); }),
      kExitDone)
      << out;
  EXPECT_EQ(test::ReadBytes(dir / "fixed.PCX"), test::ReadBytes(dir / "mended.PCX"));
}

TEST_F(PipelineTest, PictureByLevel) {
  struct Case {
    int level;
    int code;
    std::vector<std::string> screen;
    std::vector<std::string> writer;
  };
  // 2 x 12: the colours are missing, 24 of 27 bytes.
  const Bytes chain = BitmapBuilder(2, 12).Repeat(24, 0xF0).Build();
  const Case cases[] = {
      {kLevelStop,
       kExitFatal,
       {"picture PICTURE $05", "show 24", "show 24", "fail $05 has wrong size"},
       {}},
      {kLevelContinue,
       kExitDone,
       {"picture PICTURE $05", "show 24", "show 24", "status *** $05 has wrong size", "last key"},
       {"create out 16", "lines 8", "lines 4", "close"}},
      {kLevelBlackWhite,
       kExitDone,
       {"picture PICTURE $05", "show 24", "show 24", "show 27", "status *** $05 has wrong size",
        "last key"},
       {"create out 16", "lines 8", "lines 4", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Open({{5, chain}}, "photo album V1.0");
    RecordingScreen screen;
    RecordingWriter writer;
    EXPECT_EQ(Run([&] { ConvertPicture(RunOf(screen, writer, c.level, true), picture, 5, "out"); }),
              c.code);
    EXPECT_EQ(screen.events, c.screen);
    EXPECT_EQ(writer.events, c.writer);
  }
  // A picture without fault says so before the key.
  Open({{0, BitmapBuilder(1, 8).Repeat(9, 0x10).Build()}});
  RecordingScreen screen;
  RecordingWriter writer;
  ASSERT_EQ(Run([&] { ConvertPicture(RunOf(screen, writer, kLevelStop, true), picture, 0, ""); }),
            kExitDone);
  EXPECT_EQ(screen.events, (std::vector<std::string>{"picture PICTURE $00", "show 9",
                                                     "status PICTURE $00 DONE", "last key"}));
  EXPECT_TRUE(writer.events.empty()) << "no name, no file";
}

TEST_F(PipelineTest, PaintingByLevel) {
  struct Case {
    int level;
    int code;
    std::vector<std::string> writer;
  };
  // Strip 0 complete, strip 1 stops after 640 bitmap bytes, chain 2 missing.
  const Bytes good = PaintBuilder().Encode(test::PaintStripBytes(1)).Build();
  Bytes half = test::PaintStripBytes(2);
  half.resize(640);
  const Case cases[] = {
      // The faulty strip, 32 lines, ends a valid file.
      {kLevelStop,
       kExitFatal,
       {"create out 640", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8",
        "close"}},
      // Only the strip's own 16 lines go on.
      {kLevelContinue,
       kExitDone,
       {"create out 640", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8",
        "lines 8", "lines 8", "close"}},
      // Written as complete.
      {kLevelBlackWhite,
       kExitDone,
       {"create out 640", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8", "lines 8",
        "lines 8", "lines 8", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Open({{0, good}, {1, PaintBuilder().Encode(half).Build()}, {3, good}}, "Paint Image V1.1");
    RecordingScreen screen;
    RecordingWriter writer;
    EXPECT_EQ(Run([&] { ConvertPainting(RunOf(screen, writer, c.level), strip, "out"); }), c.code)
        << out;
    EXPECT_EQ(writer.events, c.writer);
    const std::string failed =
        c.level == kLevelStop ? "fail #1 has wrong size" : "status *** #1 has wrong size";
    EXPECT_EQ(screen.events.at(5), failed);
    // Then the screen shows what the file gets: the strip's own 16 lines,
    // as decoded or complete in black and white.
    if (c.level == kLevelContinue) {
      EXPECT_EQ(screen.events.at(6), "show 640 in 2 rows");
    }
    if (c.level == kLevelBlackWhite) {
      EXPECT_EQ(screen.events.at(6), "show 1448 in 2 rows");
    }
    EXPECT_EQ(std::count(screen.events.begin(), screen.events.end(), "progress"),
              c.level == kLevelStop ? 2 : 4);
  }
}

TEST_F(PipelineTest, WriterFailureEndsTheRunThroughTheScreen) {
  Open({{0, BitmapBuilder(1, 8).Repeat(9, 0x10).Build()}});
  RecordingScreen screen;
  RecordingWriter writer;
  writer.refusal = "unable to create file out.PCX";
  EXPECT_EQ(Run([&] { ConvertPicture(RunOf(screen, writer, kLevelStop), picture, 0, "out"); }),
            kExitFatal);
  EXPECT_EQ(out, "FATAL: unable to create file out.PCX\n");
  EXPECT_EQ(screen.events.back(), "fail unable to create file out.PCX");

  Open({{0, {}}}, "Paint Image V1.1");
  RecordingScreen painting;
  EXPECT_EQ(Run([&] { ConvertPainting(RunOf(painting, writer, kLevelStop), strip, "out"); }),
            kExitFatal);
  EXPECT_EQ(painting.events, (std::vector<std::string>{"fail unable to create file out.PCX"}))
      << "before any chain is examined";
}

}  // namespace
}  // namespace geos::grafout
