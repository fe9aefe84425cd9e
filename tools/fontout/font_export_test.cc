#include "tools/fontout/font_export.h"

#include <cerrno>

#include "tests/support/font_builder.h"
#include "tests/support/runner.h"
#include "tools/common/clean_slate_test.h"
#include "tools/fontout/fontout.h"

namespace geos {
namespace {

using test::FontBuilder;

class FontExportTest : public test::CleanSlateTest {
 protected:
  int Run(const std::vector<std::string>& args) {
    return InFrame([&] { RunFontout(args); });
  }
};

TEST_F(FontExportTest, FailedWriteIsAnInternalFailureAndKeepsTheSizesBefore) {
  test::TempDir dir;
  FontBuilder().Size(9, 6).Size(10, 7).Write(dir / "f.cvt");
  InjectFileFault(FileOp::kWrite, ENOSPC, 1);  // the second size's file
  EXPECT_EQ(Run({dir / "f", dir / "out.bdf"}), kExitInternal);
  EXPECT_EQ(out, "FATAL: unable to write " + (dir / "out.10.bdf") + " [No space left on device]\n");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"f.cvt", "out.09.bdf"}));
}

TEST_F(FontExportTest, ConvertedFileIsNeverReplacedByASize) {
  test::TempDir dir;
  FontBuilder font = FontBuilder().Size(9, 6);
  font.Write(dir / "f.cvt");
  // A converted font already lies where the first size would go, so creating that output fails and
  // its bytes must stay as they were.
  font.Write(dir / "out.09.bdf");
  EXPECT_EQ(Run({dir / "f", dir / "out.bdf"}), kExitFatal);
  EXPECT_EQ(out, "FATAL: unable to open output\n");
  EXPECT_EQ(test::ReadBytes(dir / "out.09.bdf"), font.Build());
}

TEST_F(FontExportTest, FontWithoutSizesWritesNothing) {
  test::TempDir dir;
  // The size loop ends at once, and since files are created per size, none appears.
  FontBuilder().Write(dir / "f.cvt");
  EXPECT_EQ(Run({dir / "f", dir / "out.bdf"}), kExitDone);
  EXPECT_EQ(out, "");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"f.cvt"}));
}

}  // namespace
}  // namespace geos
