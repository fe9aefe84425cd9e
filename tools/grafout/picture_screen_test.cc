#include "tools/grafout/picture_screen.h"

#include "tools/grafout/fixture_test.h"

namespace geos::grafout {
namespace {

class DisplayTest : public GrafoutFixture {};

TEST_F(DisplayTest, QuietScreenWritesNameDotsAndLineEnd) {
  QuietScreen screen;
  ASSERT_EQ(Run([&] {
              screen.Begin("HOLIDAY", PictureLayout::kSingle);
              screen.StartPicture("HOLIDAY $00");
              screen.Progress();
              screen.ShowStatus("*** $00 too short");
              screen.WaitAnyKey(false);
              screen.Progress();
              screen.End(true);
            }),
            kExitDone);
  EXPECT_EQ(out, "HOLIDAY ..\n");
}

TEST_F(DisplayTest, QuietFailEndsTheRunWithTheMessage) {
  QuietScreen screen;
  EXPECT_EQ(Run([&] {
              screen.Begin("MONA", PictureLayout::kStrips);
              screen.Progress();
              screen.Fail("#0 too long");
            }),
            kExitFatal);
  // Fail adds no line end of its own, yet the message starts on a fresh line after the open one.
  EXPECT_EQ(out, "MONA .\nFATAL: #0 too long\n");
}

TEST_F(DisplayTest, QuietScreenAsksForNoKeys) {
  QuietScreen screen;
  EXPECT_EQ(Run([&] { screen.ReadCommandKey(); }), kExitInternal);
  EXPECT_EQ(out.rfind("FATAL: INTERN [Run-time error 255", 0), 0u) << out;
}

TEST_F(DisplayTest, PictureStatus) {
  // The chain number takes two hex digits, so 28 gives $1C and 0 gives $00.
  EXPECT_EQ(PictureStatus("HOLIDAY", 0x1C), "HOLIDAY $1C");
  EXPECT_EQ(PictureStatus("MY PHOTO", 0), "MY PHOTO $00");
  EXPECT_EQ(PictureStatus("HOLIDAY", 2, "Lake shore"), "HOLIDAY Lake shore $02");
  EXPECT_EQ(PictureStatus("HOLIDAY", 2, ""), "HOLIDAY $02");
}

}  // namespace
}  // namespace geos::grafout
