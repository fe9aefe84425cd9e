#include "disk/free_blocks.h"

#include <gtest/gtest.h>

#include "disk/image.h"
#include "frame/run.h"
#include "tests/support/disk_builder.h"
#include "tests/support/opened_image.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::DiskBuilder;
using test::Drive;
using test::Pattern;

class FreeBlocksTest : public test::DiskImageTest {};

// As a drive counts them: every track's stored free count but the
// directory track's (and on a 1571 the second side's map track's).
TEST_F(FreeBlocksTest, EveryKindCountsAsItsDrive) {
  struct Case {
    Drive drive;
    int empty;
  };
  const Case cases[] = {
      {Drive::k1541, 664}, {Drive::k1541Forty, 664}, {Drive::k1571, 1328}, {Drive::k1581, 3160}};
  for (const Case& c : cases) {
    DiskBuilder b(c.drive);
    EXPECT_EQ(DiskBlocksFree(test::OpenedImage(b.Build())), c.empty)
        << DiskBuilder::Blocks(c.drive);
    b.AddPlain("TEN", 0x82, Pattern(10 * 254));
    EXPECT_EQ(DiskBlocksFree(test::OpenedImage(b.Build())), c.empty - 10)
        << DiskBuilder::Blocks(c.drive);
  }
}

}  // namespace
}  // namespace geos
