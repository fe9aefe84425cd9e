#include "tools/imgview/viewer.h"

#include <gtest/gtest.h>

#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "host/terminal.h"
#include "tests/support/capture.h"
#include "tests/support/disk_builder.h"
#include "tools/common/clean_slate_test.h"

namespace geos {
namespace {

class ViewerTest : public test::CleanSlateTest {
 protected:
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
    OpenDiskImageBytes("WORK.D64", test::DiskBuilder(c.doubleSided).Build(), c.readOnly);
    ASSERT_FALSE(ErrorRaised());
    EXPECT_EQ(ViewerHeaderLine("WORK.D64"), c.line);
    CloseDiskImage();
  }
}

TEST_F(ViewerTest, DialogueEndsAtTheEndOfInputAndAtANegativeTrack) {
  OpenDiskImageBytes("WORK.D64", test::DiskBuilder().Build());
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
