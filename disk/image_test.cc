#include "disk/image.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/disk_builder.h"
#include "tests/support/runner.h"
#include "tests/support/capture.h"
#include "tests/support/clean_slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::DiskBuilder;

class ImageTest : public test::CleanSlateTest {
 protected:
  // Opens the image as a tool does (FatalIfError right after); returns the
  // exit code and leaves the printed text in out.
  int Open(const Bytes& bytes) {
    return InFrame([&] {
      OpenDiskImageBytes("work.d64", bytes);
      FatalIfError();
    });
  }
  int OpenPath(const std::string& path) {
    return InFrame([&] {
      OpenDiskImage(path);
      FatalIfError();
    });
  }
  test::TempDir dir;
};

TEST_F(ImageTest, AcceptedAndRefusedSizes) {
  Bytes d64 = DiskBuilder().Build();
  Bytes d71 = DiskBuilder(true).Build();
  struct Case {
    const char* what;
    std::size_t size;
    bool useD71;
    std::string message;  // empty: opens
  };
  const Case cases[] = {
      {"1541", 174848, false, ""},
      {"1541 and a partial block", 174848 + 255, false, ""},
      {"1541 with error bytes", 175531, false, "FATAL: neither c1541 nor c1571 image [size]\n"},
      {"1541 less one byte", 174847, false, "FATAL: neither c1541 nor c1571 image [size]\n"},
      {"empty", 0, false, "FATAL: neither c1541 nor c1571 image [size]\n"},
      {"1571", 349696, true, ""},
      {"1571 less a block", 349696 - 256, true, "FATAL: neither c1541 nor c1571 image [size]\n"},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.useD71 ? d71 : d64;
    bytes.resize(c.size, 0x55);
    int code = Open(bytes);
    if (c.message.empty()) {
      EXPECT_EQ(code, 0) << c.what << ": " << out;
      EXPECT_EQ(IsDoubleSided(), c.useD71) << c.what;
      EXPECT_TRUE(DiskImageOpen()) << c.what;
    } else {
      EXPECT_EQ(code, 2) << c.what;
      EXPECT_EQ(out, c.message) << c.what;
      EXPECT_FALSE(DiskImageOpen()) << c.what;
    }
    CloseDiskImage();
  }
}

TEST_F(ImageTest, HeaderMarksAreTestedAndNothingElse) {
  struct Case {
    int offset;
    uint8_t value;
    bool opens;
  };
  const Case cases[] = {{2, 'B', false}, {165, '3', false}, {166, 'B', false},
                        {3, 0x80, true},  {0, 0, true},      {164, 0, true}};
  for (const Case& c : cases) {
    Bytes bytes = DiskBuilder().Build();
    bytes[357 * 256 + c.offset] = c.value;
    int code = Open(bytes);
    if (c.opens) {
      EXPECT_EQ(code, 0) << c.offset << ": " << out;
      EXPECT_FALSE(IsDoubleSided());
    } else {
      EXPECT_EQ(code, 2) << c.offset;
      EXPECT_EQ(out, "FATAL: neither c1541 nor c1571 image [BAM]\n") << c.offset;
    }
    CloseDiskImage();
  }
}

TEST_F(ImageTest, MissingFileIsOpenFile) {
  EXPECT_EQ(OpenPath(dir / "nothing.d64"), 2);
  EXPECT_EQ(out, "FATAL: open file\n");
}

TEST_F(ImageTest, NameWithoutExtensionGetsD64AndIsFoundIgnoringCase) {
  test::WriteBytes(dir / "WORK.D64", DiskBuilder().Build());
  EXPECT_EQ(OpenPath(dir / "work"), 0) << out;
}

TEST_F(ImageTest, ReadOnlyFlag) {
  test::WriteBytes(dir / "w.d64", DiskBuilder().Build());
  EXPECT_TRUE(IsReadOnly());  // before any open
  ASSERT_EQ(OpenPath(dir / "w.d64"), 0) << out;
  EXPECT_FALSE(IsReadOnly());
  CloseDiskImage();
  InjectFileFault(FileOp::kAccess, EACCES);  // its permissions refuse writing
  ASSERT_EQ(OpenPath(dir / "w.d64"), 0) << out;
  EXPECT_TRUE(IsReadOnly());
  CloseDiskImage();
  ASSERT_EQ(InFrame([] {
              OpenDiskImageBytes("m.d64", DiskBuilder().Build(), true);
              FatalIfError();
            }),
            0)
      << out;
  EXPECT_TRUE(IsReadOnly()) << "bytes in memory opened for reading only";
}

TEST_F(ImageTest, ReadFailureIsFatalRead) {
  InjectFileFault(FileOp::kRead, EIO);
  EXPECT_EQ(Open(DiskBuilder().Build()), 2);
  EXPECT_EQ(out, "FATAL: read\n");
}

TEST_F(ImageTest, ReadBlockGivesTheSectorOrLeavesTheBufferAlone) {
  DiskBuilder b(true);
  b.Block({36, 0})[5] = 0x36;
  b.Block({70, 16})[255] = 0x70;
  b.Block({17, 20})[0] = 0x17;
  ASSERT_EQ(Open(b.Build()), 0) << out;
  std::array<uint8_t, 256> buf{};
  ReadBlock(36, 0, buf);
  EXPECT_FALSE(ErrorRaised());
  EXPECT_EQ(buf[5], 0x36);
  ReadBlock(70, 16, buf);
  EXPECT_EQ(buf[255], 0x70);
  ReadBlock(17, 20, buf);
  EXPECT_EQ(buf[0], 0x17);

  buf.fill(0xEE);
  ReadBlock(18, 19, buf);
  ASSERT_TRUE(ErrorRaised());
  EXPECT_EQ(TakeErrorText(), "ERROR: illegal track and sector 18 19");
  std::array<uint8_t, 256> untouched;
  untouched.fill(0xEE);
  EXPECT_EQ(buf, untouched);
}

TEST_F(ImageTest, SecondSideExistsOnlyOnA1571) {
  ASSERT_EQ(Open(DiskBuilder().Build()), 0) << out;
  std::array<uint8_t, 256> buf{};
  EXPECT_EQ(BlockNumber(36, 0), -1);
  EXPECT_EQ(BlockNumber(35, 16), 682);
  ReadBlock(36, 0, buf);
  EXPECT_EQ(TakeErrorText(), "ERROR: illegal track and sector 36 0");
  ReadBlock(0, 7, buf);
  EXPECT_EQ(TakeErrorText(), "ERROR: illegal track and sector 0 7");
  ReadBlock(255, 255, buf);
  EXPECT_EQ(TakeErrorText(), "ERROR: illegal track and sector 255 255");
}

}  // namespace
}  // namespace geos
