#include "tools/imgview/viewer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "host/files.h"
#include "host/terminal.h"
#include "tests/support/disk_builder.h"
#include "tests/support/runner.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFrame();
    InitDiskImage();
    test::CaptureOutput(out);
  }
  void TearDown() override {
    SetOutputSink({});
    ClearFileFaults();
    CloseDiskImage();
    StartTerminal();
  }
  test::TempDir dir;
  std::string out;
};

TEST_F(ViewerTest, HeaderLineMarksAReadOnlyImage) {
  std::string one = test::DiskBuilder().Write(dir / "one.d64");
  std::string two = test::DiskBuilder(true).Write(dir / "two.d64");
  struct Case {
    std::string path;
    bool refuseWriting;
    std::string line;
  };
  const Case cases[] = {
      {one, false, one + " [1541 mode]"},
      {one, true, one + " [1541 mode] RO"},
      {two, false, two + " [1571 mode]"},
      {two, true, two + " [1571 mode] RO"},
  };
  for (const Case& c : cases) {
    if (c.refuseWriting) InjectFileFault(FileOp::kOpen, EROFS);
    OpenDiskImage(c.path);
    ASSERT_FALSE(ErrorRaised());
    EXPECT_EQ(ViewerHeaderLine(c.path), c.line);
    CloseDiskImage();
  }
}

TEST_F(ViewerTest, DialogueEndsAtTheEndOfInputAndAtANegativeTrack) {
  OpenDiskImage(test::DiskBuilder().Write(dir / "w.d64"));
  for (const char* script : {"", "-1\n0\n", "18", "-32768 0\n"}) {
    out.clear();
    UseScriptedInput(script);
    EXPECT_EQ(RunTool([] { RunViewerDialogue(); }), 0) << script;
    FlushOutput();
    EXPECT_EQ(out.find("0000 -"), std::string::npos) << script << ": no block shown";
  }
}

}  // namespace
}  // namespace geos
