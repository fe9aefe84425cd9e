#include "disk/image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/capture.h"
#include "tests/support/disk_builder.h"
#include "tests/support/runner.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::DiskBuilder;
using test::Drive;

// The text of a block's error, or "" when there is none.
std::string Fault(const std::optional<BlockError>& error) { return error ? error->Text() : ""; }

class ImageTest : public test::DiskImageTest {
 protected:
  // Opens the image as a tool does (fatal when it does not open); returns
  // the exit code, leaves the image in `image` and the printed text in out.
  int Open(const Bytes& bytes, bool readOnly = false) {
    return Opening([&](std::string& fault) {
      return DiskImage::FromBytes("work.d64", bytes, readOnly, fault);
    });
  }
  int Opening(const std::function<std::optional<DiskImage>(std::string&)>& open) {
    image.reset();
    return InFrame([&] {
      std::string fault = "stale";
      image = open(fault);
      if (!image) Fatal(fault);
      EXPECT_EQ(fault, "") << "an image that opens has no fault";
    });
  }
  std::optional<DiskImage> image;
};

TEST_F(ImageTest, AcceptedAndRefusedSizes) {
  const std::string refused = "FATAL: neither c1541 nor c1571 image [size]\n";
  struct Case {
    const char* what;
    Drive drive;
    bool errorBytes;
    std::size_t size;     // the built image is cut or padded (with 0x55) to this
    std::string message;  // empty: opens
  };
  const Case cases[] = {
      {"1541", Drive::k1541, false, 174848, ""},
      {"1541 and a partial block", Drive::k1541, false, 174848 + 255, ""},
      {"1541 with error bytes", Drive::k1541, true, 175531, ""},
      {"1541 with one error byte too few", Drive::k1541, true, 175530, refused},
      {"1541 with one byte after the error bytes", Drive::k1541, true, 175532, refused},
      {"1541 less one byte", Drive::k1541, false, 174847, refused},
      {"empty", Drive::k1541, false, 0, refused},
      {"40 tracks", Drive::k1541Forty, false, 196608, ""},
      {"40 tracks with error bytes", Drive::k1541Forty, true, 197376, ""},
      {"1571", Drive::k1571, false, 349696, ""},
      {"1571 with error bytes", Drive::k1571, true, 351062, ""},
      {"1571 less a block", Drive::k1571, false, 349696 - 256, refused},
      {"1581", Drive::k1581, false, 819200, ""},
      {"1581 and a partial block", Drive::k1581, false, 819200 + 255, ""},
      {"1581 with error bytes", Drive::k1581, true, 822400, ""},
      {"1581 less a block", Drive::k1581, false, 819200 - 256, refused},
  };
  for (const Case& c : cases) {
    DiskBuilder b(c.drive);
    if (c.errorBytes) b.ErrorBytes(0);  // 0: nothing recorded, the block reads
    Bytes bytes = b.Build();
    bytes.resize(c.size, 0x55);
    int code = Open(bytes);
    if (c.message.empty()) {
      EXPECT_EQ(code, 0) << c.what << ": " << out;
      ASSERT_TRUE(image) << c.what;
      EXPECT_EQ(image->IsDoubleSided(), c.drive == Drive::k1571) << c.what;
      EXPECT_EQ(image->HasErrorBytes(), c.errorBytes) << c.what;
      EXPECT_EQ(image->Format().blocks, DiskBuilder::Blocks(c.drive)) << c.what;
    } else {
      EXPECT_EQ(code, 2) << c.what;
      EXPECT_EQ(out, c.message) << c.what;
      EXPECT_FALSE(image) << c.what;
    }
  }
}

// The header passes with its drive's marks, or when it links to the
// directory track at a sector the image has; nothing else of it counts.
TEST_F(ImageTest, HeaderMarksOrALinkToTheDirectoryTrack) {
  struct Case {
    const char* what;
    Drive drive;
    std::vector<std::pair<int, uint8_t>> changes;  // offset in the header block, value
    bool opens;
  };
  const Case cases[] = {
      {"1541 as built", Drive::k1541, {}, true},
      {"1541 marks, no link", Drive::k1541, {{0, 0}}, true},
      {"1581 marks, no link", Drive::k1581, {{0, 0}}, true},
      {"another drive's marks, linked to 18/1",
       Drive::k1541,
       {{2, 'D'}, {165, '3'}, {166, 'D'}},
       true},
      {"a protected disk's marks, linked to 18/1",
       Drive::k1541,
       {{2, 0x48}, {165, '1'}, {166, 'H'}},
       true},
      {"no marks, linked to 18/18", Drive::k1541, {{2, 0}, {1, 18}}, true},
      {"1571 without marks, linked to 18/1", Drive::k1571, {{2, 0}, {165, 0}}, true},
      {"1581 without marks, linked to 40/39", Drive::k1581, {{2, 0}, {25, 0}, {1, 39}}, true},
      {"the double-sided flag", Drive::k1541, {{3, 0x80}}, true},
      {"A missing, linked to 18/19", Drive::k1541, {{2, 'B'}, {1, 19}}, false},
      {"2 missing, linked to 17/1", Drive::k1541, {{165, '3'}, {0, 17}}, false},
      {"second A missing, no link", Drive::k1541, {{166, 'B'}, {0, 0}}, false},
      {"1541 marks on a 1581, no link",
       Drive::k1581,
       {{2, 'A'}, {25, '2'}, {26, 'A'}, {0, 18}},
       false},
      {"1581 without D, linked to 40/40", Drive::k1581, {{2, 'A'}, {1, 40}}, false},
      {"1581 without 3D, linked to track 18", Drive::k1581, {{25, '2'}, {0, 18}}, false},
  };
  for (const Case& c : cases) {
    DiskBuilder b(c.drive);
    for (auto [offset, value] : c.changes) b.Block(b.HeaderBlock())[offset] = value;
    int code = Open(b.Build());
    if (c.opens) {
      EXPECT_EQ(code, 0) << c.what << ": " << out;
    } else {
      EXPECT_EQ(code, 2) << c.what;
      EXPECT_EQ(out, "FATAL: neither c1541 nor c1571 image [BAM]\n") << c.what;
    }
  }
}

TEST_F(ImageTest, RandomDataOfAnImagesSizeIsRefused) {
  for (Drive drive : {Drive::k1541, Drive::k1541Forty, Drive::k1571, Drive::k1581}) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
      Bytes bytes(static_cast<std::size_t>(DiskBuilder::Blocks(drive)) * 256);
      uint32_t x = seed * 2654435761u;
      for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
      }
      EXPECT_EQ(Open(bytes), 2) << static_cast<int>(drive) << " seed " << seed;
      EXPECT_EQ(out, "FATAL: neither c1541 nor c1571 image [BAM]\n");
    }
  }
}

TEST_F(ImageTest, ErrorBytesMarkBlocksThatAreNotRead) {
  DiskBuilder b(Drive::k1581);
  b.Block({1, 0})[7] = 0x11;
  b.Block({1, 1})[7] = 0x22;
  b.Block({80, 39})[7] = 0x33;
  b.ErrorByte({1, 0}, 0).ErrorByte({1, 1}, 5).ErrorByte({80, 39}, 255);
  ASSERT_EQ(Open(b.Build()), 0) << out;
  std::array<uint8_t, 256> buf{};
  EXPECT_FALSE(image->ReadBlock(1, 0, buf)) << "error byte 0: nothing recorded";
  EXPECT_EQ(buf[7], 0x11);
  EXPECT_EQ(Fault(image->ReadBlock(1, 1, buf)), "bad block 1 1 [5]");
  EXPECT_EQ(buf[7], 0x11) << "the buffer keeps the block read before";
  EXPECT_EQ(Fault(image->CheckBlock(1, 1)), "bad block 1 1 [5]");
  EXPECT_EQ(Fault(image->ReadBlock(80, 39, buf)), "bad block 80 39 [255]");
  EXPECT_FALSE(image->ReadBlock(40, 3, buf)) << "error byte 1: read fine";
  EXPECT_FALSE(image->CheckBlock(40, 3));
  EXPECT_EQ(Fault(image->ReadBlock(81, 0, buf)), "illegal track and sector 81 0");
  EXPECT_EQ(Fault(image->ReadBlock(1, 40, buf)), "illegal track and sector 1 40");
  EXPECT_EQ(Fault(image->CheckBlock(1, 40)), "illegal track and sector 1 40");
}

TEST_F(ImageTest, ABadHeaderBlockIsFatal) {
  for (Drive drive : {Drive::k1541, Drive::k1581}) {
    DiskBuilder b(drive);
    b.ErrorByte(b.HeaderBlock(), 9);
    EXPECT_EQ(Open(b.Build()), 2);
    EXPECT_EQ(out, "FATAL: bad block " + std::to_string(b.HeaderBlock().track) + " 0 [9]\n");
  }
}

TEST_F(ImageTest, ReadOnlyFlag) {
  ASSERT_EQ(Open(DiskBuilder().Build(), true), 0) << out;
  EXPECT_TRUE(image->IsReadOnly()) << "bytes in memory opened for reading only";
  const Bytes kept = DiskBuilder().Build();
  ASSERT_EQ(
      Opening([&](std::string& fault) { return DiskImage::FromView("v.d64", kept, false, fault); }),
      0)
      << out;
  EXPECT_FALSE(image->IsReadOnly()) << "a view reports what it is told";
}

// Two images open at once are read each on its own: nothing of one is
// kept for the other (the blocks read last, the kind).
TEST_F(ImageTest, TwoImagesAreReadSideBySide) {
  DiskBuilder small(Drive::k1541);
  small.Block({1, 0})[9] = 0x41;
  DiskBuilder large(Drive::k1581);
  large.Block({1, 0})[9] = 0x81;
  ASSERT_EQ(Open(small.Build()), 0) << out;
  DiskImage first = std::move(*image);
  ASSERT_EQ(Open(large.Build()), 0) << out;
  DiskImage second = std::move(*image);
  std::array<uint8_t, 256> buf{};
  for (int round = 0; round < 2; ++round) {
    ASSERT_FALSE(first.ReadBlock(1, 0, buf));
    EXPECT_EQ(buf[9], 0x41);
    ASSERT_FALSE(second.ReadBlock(1, 0, buf));
    EXPECT_EQ(buf[9], 0x81);
  }
  EXPECT_EQ(Fault(first.ReadBlock(40, 3, buf)), "illegal track and sector 40 3");
  EXPECT_FALSE(second.ReadBlock(40, 3, buf));
}

TEST_F(ImageTest, ReadFailureIsFatalRead) {
  // An image in memory is read through the same HostFile call as one on disk. Without error bytes,
  // the first read is the one that fetches the header block.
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
  EXPECT_FALSE(image->ReadBlock(36, 0, buf));
  EXPECT_EQ(buf[5], 0x36);
  EXPECT_FALSE(image->ReadBlock(70, 16, buf));
  EXPECT_EQ(buf[255], 0x70);
  EXPECT_FALSE(image->ReadBlock(17, 20, buf));
  EXPECT_EQ(buf[0], 0x17);

  buf.fill(0xEE);
  EXPECT_EQ(Fault(image->ReadBlock(18, 19, buf)), "illegal track and sector 18 19");
  std::array<uint8_t, 256> untouched;
  untouched.fill(0xEE);
  EXPECT_EQ(buf, untouched);
}

TEST_F(ImageTest, SecondSideExistsOnlyOnA1571) {
  ASSERT_EQ(Open(DiskBuilder().Build()), 0) << out;
  std::array<uint8_t, 256> buf{};
  EXPECT_EQ(image->BlockNumber(36, 0), -1);
  EXPECT_EQ(image->BlockNumber(35, 16), 682);
  EXPECT_EQ(Fault(image->ReadBlock(36, 0, buf)), "illegal track and sector 36 0");
  EXPECT_EQ(Fault(image->ReadBlock(0, 7, buf)), "illegal track and sector 0 7");
  EXPECT_EQ(Fault(image->ReadBlock(255, 255, buf)), "illegal track and sector 255 255");
}

}  // namespace
}  // namespace geos
