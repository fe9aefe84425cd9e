#include "tools/imgview/viewer.h"

#include <gtest/gtest.h>

#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "host/terminal.h"
#include "tests/support/capture.h"
#include "tests/support/disk_builder.h"
#include "tests/support/opened_image.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

class ViewerTest : public test::CleanSlateTest {
 protected:
  // The dialogue test ends with its last script still set as input, so the terminal is started
  // again once the base class has torn down.
  void TearDown() override {
    CleanSlateTest::TearDown();
    StartTerminal();
  }
};

TEST_F(ViewerTest, HeaderLineMarksAReadOnlyImage) {
  struct Case {
    bool doubleSided;
    bool readOnly;
    std::string line;
  };
  const Case cases[] = {
      {false, false, "WORK.D64 [1541 mode]"},
      {false, true, "WORK.D64 [1541 mode] RO"},
      {true, false, "WORK.D64 [1571 mode]"},
      {true, true, "WORK.D64 [1571 mode] RO"},
  };
  for (const Case& c : cases) {
    DiskImage image = test::OpenedImage(test::DiskBuilder(c.doubleSided).Build(), c.readOnly);
    EXPECT_EQ(ViewerHeaderLine(image, "WORK.D64"), c.line);
  }
}

TEST_F(ViewerTest, DialogueEndsAtTheEndOfInputAndAtANegativeTrack) {
  DiskImage image = test::OpenedImage(test::DiskBuilder().Build());
  for (const char* script : {"", "-1\n0\n", "18", "-32768 0\n"}) {
    out.clear();
    UseScriptedInput(script);
    EXPECT_EQ(RunTool([&] { RunViewerDialogue(image); }), 0) << script;
    FlushOutput();
    EXPECT_EQ(out.find("0000 -"), std::string::npos) << script << ": no block shown";
  }
}

}  // namespace
}  // namespace geos

namespace geos {
namespace {

TEST(ViewerAnswer, ReadTrackSectorAnswer) {
  using Kind = TrackSectorAnswer::Kind;
  struct Case {
    const char* line;
    Kind kind;
    uint8_t track = 0;
    uint8_t sector = 0;
    std::string fault = "";
  };
  // 274 is 256 + 18 and would pass as track 18 if cut to a byte; 32768 would turn negative in 16
  // bits and end the dialogue instead of giving a fault. A negative track ends it however long the
  // number is.
  const Case cases[] = {
      {"17 20", Kind::kBlock, 17, 20},
      {"  18\t1  extra", Kind::kBlock, 18, 1},
      {"+18 +0", Kind::kBlock, 18, 0},
      {"255 255", Kind::kBlock, 255, 255},
      {"0", Kind::kFollowLink},
      {"0 7 junk", Kind::kFollowLink},
      {"-1", Kind::kEnd},
      {"-99999999999", Kind::kEnd},
      {"", Kind::kAskAgain},
      {"   ", Kind::kAskAgain},
      {"18", Kind::kAskAgain},
      {"18   ", Kind::kAskAgain},
      {"274 1", Kind::kFault, 0, 0, "number out of range"},
      {"18 256", Kind::kFault, 0, 0, "number out of range"},
      {"1000 0", Kind::kFault, 0, 0, "number out of range"},
      {"32768 0", Kind::kFault, 0, 0, "number out of range"},
      {"18 -1", Kind::kFault, 0, 0, "number out of range"},
      {"18 99999999999999999999", Kind::kFault, 0, 0, "number out of range"},
      {"x", Kind::kFault, 0, 0, "number expected"},
      {"18 x", Kind::kFault, 0, 0, "number expected"},
      {"- 1", Kind::kFault, 0, 0, "number expected"},
  };
  for (const Case& c : cases) {
    TrackSectorAnswer a = ReadTrackSectorAnswer(c.line);
    EXPECT_EQ(a.kind, c.kind) << c.line;
    EXPECT_EQ(a.track, c.track) << c.line;
    EXPECT_EQ(a.sector, c.sector) << c.line;
    // fault is a null pointer when there is none, and a std::string must not be built from null.
    EXPECT_EQ(a.fault ? std::string(a.fault) : "", c.fault) << c.line;
  }
}

}  // namespace
}  // namespace geos
