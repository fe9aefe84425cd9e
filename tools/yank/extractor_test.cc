#include "tools/yank/extractor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "cvt/reader.h"
#include "disk/directory.h"
#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/terminal.h"
#include "tests/support/capture.h"
#include "tests/support/disk_builder.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/yank/driver.h"

namespace geos {
namespace {

// The extractor in-process, for the faults a running program cannot be made to
// meet: a write to the output file that fails.
class ExtractorTest : public test::CleanSlateTest {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    CleanSlateTest::SetUp();
    UseScriptedInput("");
  }
  void TearDown() override {
    CleanSlateTest::TearDown();
    StartTerminal();
    ASSERT_EQ(chdir(oldCwd), 0);
  }
  int Run(const std::vector<std::string>& args) {
    return InFrame([&] { RunYank(args); });
  }
  char oldCwd[4096];
  test::TempDir dir;
};

TEST_F(ExtractorTest, ShortWriteOfTheOutputIsUnableToWrite) {
  test::DiskBuilder b;
  b.AddPlain("DATA", 0x81, test::Pattern(600));
  b.Write("w.d64");
  InjectFileFault(FileOp::kWrite, ENOSPC);
  EXPECT_EQ(Run({"w.d64"}), 2);
  EXPECT_EQ(out,
            "Disk \"test disk\", 01, 2A <w.d64>\n\"data\" -> DATA.SEQ\n"
            "FATAL: unable to write DATA.SEQ [No space left on device]\n");
}

TEST_F(ExtractorTest, ScriptedAnswersEndAsNo) {
  test::DiskBuilder b;
  b.AddPlain("DATA", 0x81, test::Pattern(10));
  b.Write("w.d64");
  test::WriteFile("DATA.SEQ", "keep");
  UseScriptedInput("x");  // one key that means nothing, then the input ends
  EXPECT_EQ(Run({"w.d64"}), 0);
  EXPECT_EQ(out,
            "Disk \"test disk\", 01, 2A <w.d64>\n\"data\" -> DATA.SEQ\n"
            "YANK: Warning! DATA.SEQ already exists. Overwrite (y/n/a/r)? N\nskipped\n");
  EXPECT_EQ(test::ReadFile("DATA.SEQ"), "keep");
}

}  // namespace
}  // namespace geos
