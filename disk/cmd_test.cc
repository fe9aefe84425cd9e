#include "disk/cmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "disk/directory.h"
#include "disk/free_blocks.h"
#include "disk/native.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/disk_builder.h"

namespace geos {
namespace {

using test::Bytes;
using test::CmdBuilder;
using test::CmdFd;
using test::NativeBuilder;

// The four partition entries of the example system partition in the CMD
// format text (D2M-DNP.TXT, image offsets $190820 to $19089F), byte for
// byte: a 1581 partition at 0 of 1600 drive blocks, a 1571 partition at
// $640 of $2AC, a 1541 partition at $8EC of $156, a native one at $A42 of
// $200 (512-byte blocks).
const Bytes kExampleEntries = {
    0x00, 0x00, 0x04, 0x00, 0x00, 0x31, 0x35, 0x38, 0x31, 0x2F, 0x50, 0x41, 0x52, 0x54, 0x49, 0x54,
    0x49, 0x4F, 0x4E, 0xA0, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x40,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x31, 0x35, 0x37, 0x31, 0x50, 0x41, 0x52, 0x54, 0x49, 0x54, 0x49,
    0x4F, 0x4E, 0xA0, 0xA0, 0xA0, 0x00, 0x06, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xAC,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x31, 0x35, 0x34, 0x31, 0x50, 0x41, 0x52, 0x54, 0x49, 0x54, 0x49,
    0x4F, 0x4E, 0xA0, 0xA0, 0xA0, 0x00, 0x08, 0xEC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x56,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x4E, 0x41, 0x54, 0x49, 0x56, 0x2D, 0x50, 0x41, 0x52, 0x54, 0x49,
    0x54, 0x49, 0x4F, 0x4E, 0xA0, 0x00, 0x0A, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
};
// Its system entry ($190800) and the text of its device block ($1905F0).
const Bytes kExampleSystemEntry = {0x01, 0x01, 0xFF, 0x00, 0x00, 0x53, 0x59, 0x53, 0x54, 0x45, 0x4D,
                                   0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0};
constexpr std::string_view kExampleDeviceText = "CMD FD SERIES   ";

// The example's D2M, made by the builder.
CmdBuilder ExampleD2m() {
  CmdBuilder b(CmdFd::kD2M);
  b.Add({.type = 4, .name = "1581/PARTITION", .blocks = 3200});
  b.Add({.type = 3, .name = "1571PARTITION", .blocks = 1368});
  b.Add({.type = 2, .name = "1541PARTITION", .blocks = 684});
  b.Add({.type = 1, .name = "NATIV-PARTITION", .blocks = 1024});
  return b;
}

TEST(CmdTest, TheBuildersSystemPartitionIsTheFormatTextsExample) {
  Bytes image = ExampleD2m().Build();
  const std::size_t system = 6400 * 256;
  EXPECT_EQ(Bytes(image.begin() + system + 8 * 256, image.begin() + system + 8 * 256 + 21),
            kExampleSystemEntry);
  EXPECT_EQ(Bytes(image.begin() + system + 8 * 256 + 32, image.begin() + system + 8 * 256 + 160),
            kExampleEntries);
  const std::size_t device = system + 5 * 256 + 0xF0;
  EXPECT_EQ(std::string(image.begin() + device, image.begin() + device + 16), kExampleDeviceText);
  // The table's blocks link 1/1, 1/2, 1/3, then end.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(image[system + (8 + k) * 256], k < 3 ? 1 : 0);
    EXPECT_EQ(image[system + (8 + k) * 256 + 1], k < 3 ? k + 1 : 0xFF);
  }
}

TEST(CmdTest, ReadsTheFormatTextsExampleTable) {
  // The text's bytes, not the builder's, in an image of zeros.
  Bytes image(6480 * 256, 0);
  const std::size_t table = (6400 + 8) * 256;
  std::copy(kExampleSystemEntry.begin(), kExampleSystemEntry.end(), image.begin() + table);
  std::copy(kExampleEntries.begin(), kExampleEntries.end(), image.begin() + table + 32);
  std::optional<CmdLayout> layout = CmdLayoutOf(image);
  ASSERT_TRUE(layout);
  CmdTable t = ReadCmdTable(*layout, image);
  EXPECT_EQ(t.fault, "");
  struct Expected {
    int number;
    uint8_t type;
    std::string name;
    int64_t first, blocks;
  };
  const Expected expected[] = {{1, 4, "1581/PARTITION", 0, 3200},
                               {2, 3, "1571PARTITION", 0xC80, 0x558},
                               {3, 2, "1541PARTITION", 4568, 684},
                               {4, 1, "NATIV-PARTITION", 5252, 1024}};
  ASSERT_EQ(t.partitions.size(), std::size(expected));
  for (std::size_t i = 0; i < t.partitions.size(); ++i) {
    const CmdPartition& p = t.partitions[i];
    EXPECT_EQ(p.number, expected[i].number);
    EXPECT_EQ(p.type, expected[i].type);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.firstBlock, expected[i].first);
    EXPECT_EQ(p.blocks, expected[i].blocks);
    EXPECT_EQ(p.fault, "") << p.number;
  }
  EXPECT_EQ(t.Default(), &t.partitions[0]);
  // The 1571 partition lies at $0C8000, as the text works out.
  EXPECT_EQ(AreaOf(t, t.partitions[1]).firstBlock * 256, 0x0C8000);
}

TEST(CmdTest, TheBuildersNativePartitionHasTheFormatTextsLayout) {
  // The text's subdirectory "ECHO HAWK" (at $004000), the first entry of
  // the root's first directory block 1/34, and its map block 1/2 ($000200)
  // of a partition of 25 tracks with the ID "JO".
  NativeBuilder n(25 * 256, "ROOT", "JO");
  test::NativeDir echo = n.AddDirectory(n.Root(), "ECHO HAWK");
  Bytes image = n.Build();
  auto block = [&image](int track, int sector) {
    auto at = image.begin() + ((track - 1) * 256 + sector) * 256;
    return Bytes(at, at + 256);
  };
  const Bytes header = block(echo.header.track, echo.header.sector);
  const Bytes textHeader = {0x48, 0x00, 0x45, 0x43, 0x48, 0x4F, 0x20, 0x48, 0x41, 0x57,
                            0x4B, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0,
                            0x4A, 0x4F, 0xA0, 0x31, 0x48, 0xA0, 0xA0, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(header.begin() + 2, header.begin() + 32), textHeader);
  // Itself, its parent (the root's header 1/1), its entry (1/34, at 2).
  EXPECT_EQ(Bytes(header.begin() + 0x20, header.begin() + 0x27),
            (Bytes{echo.header.track, echo.header.sector, 1, 1, 1, 34, 2}));
  const Bytes dir = block(1, 34);
  EXPECT_EQ(dir[0], 0x00);
  EXPECT_EQ(dir[1], 0xFF) << "the last block of a directory";
  EXPECT_EQ(dir[2], 0x86);
  EXPECT_EQ(Bytes(dir.begin() + 3, dir.begin() + 5),
            (Bytes{echo.header.track, echo.header.sector}));
  EXPECT_EQ(std::string(dir.begin() + 5, dir.begin() + 14), "ECHO HAWK");
  EXPECT_EQ(dir[0x1E], 2);
  const Bytes map = block(1, 2);
  EXPECT_EQ(Bytes(map.begin(), map.begin() + 9),
            (Bytes{0x00, 0x00, 0x48, 0xB7, 0x4A, 0x4F, 0xC0, 0x00, 0x19}));
  // Track 1: 0 to 36 used (system blocks 0 to 34, the header and the
  // directory block of ECHO HAWK), bit 7 first; track 2 all free; the
  // tracks beyond the partition's 25 all 0xFF.
  EXPECT_EQ(Bytes(map.begin() + 0x20, map.begin() + 0x26),
            (Bytes{0x00, 0x00, 0x00, 0x00, 0x07, 0xFF}));
  EXPECT_EQ(map[0x40], 0xFF);
  const Bytes lastMap = block(1, 33);
  EXPECT_EQ(lastMap[0xFF], 0xFF);
}

TEST(CmdTest, SizeDetection) {
  // A D1M and a 1581 image of 81 tracks have the same size: the system
  // partition's table decides.
  Bytes d1m = CmdBuilder(CmdFd::kD1M).Build();
  Bytes d81 = test::DiskBuilder(test::Drive::k1581).Build();
  d81.resize(3240 * 256, 0);
  Bytes dnp = NativeBuilder(2 * 256).Build();
  Bytes dnpPartial = NativeBuilder(300).Build();
  Bytes noMarks = dnp;
  noMarks[256 + 2] = 'A';
  auto withErrors = [](Bytes b, std::size_t blocks) {
    b.resize(b.size() + blocks, 1);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<CmdKind> kind;
    bool errorBytes;
  };
  const Case cases[] = {
      {"D1M", d1m, CmdKind::kD1M, false},
      {"D1M with error bytes", withErrors(d1m, 3240), CmdKind::kD1M, true},
      {"81-track D81", d81, std::nullopt, false},
      {"81-track D81 with error bytes", withErrors(d81, 3240), std::nullopt, false},
      {"D2M", CmdBuilder(CmdFd::kD2M).Build(), CmdKind::kD2M, false},
      {"D2M with error bytes", CmdBuilder(CmdFd::kD2M).ErrorBytes().Build(), CmdKind::kD2M, true},
      {"D4M", CmdBuilder(CmdFd::kD4M).Build(), CmdKind::kD4M, false},
      {"D4M with error bytes", CmdBuilder(CmdFd::kD4M).ErrorBytes().Build(), CmdKind::kD4M, true},
      {"DNP", dnp, CmdKind::kDnp, false},
      {"DNP ending in part of a track", dnpPartial, CmdKind::kDnp, false},
      {"DNP without the native marks", noMarks, std::nullopt, false},
      {"DNP cut within a block", Bytes(dnp.begin(), dnp.end() - 1), std::nullopt, false},
      {"D2M one byte short", Bytes(6480 * 256 - 1, 0), std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CmdLayout> layout = CmdLayoutOf(c.bytes);
    ASSERT_EQ(layout.has_value(), c.kind.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->kind, *c.kind);
    EXPECT_EQ(layout->errorBytes, c.errorBytes);
  }
  // What is no D1M is an 81-track 1581 image, with or without error bytes.
  for (std::size_t extra : {0, 3240}) {
    std::optional<ImageLayout> image = ReadableLayoutForSize(3240 * 256 + int64_t(extra));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format->kind, DiskKind::k1581EightyOne);
    EXPECT_EQ(image->errorBytes, extra != 0);
  }
}

TEST(CmdTest, NativeGeometryAndFreeBlocks) {
  struct Case {
    int blocks;
    int track, sector;
    int32_t expected;
  };
  const Case cases[] = {
      {1024, 1, 0, 0},   {1024, 1, 255, 255},    {1024, 4, 255, 1023},  {1024, 5, 0, kNoBlock},
      {300, 2, 43, 299}, {300, 2, 44, kNoBlock}, {300, 0, 0, kNoBlock}, {65280, 255, 255, 65279},
  };
  for (const Case& c : cases) {
    NativeFormat f;
    MakeNativeFormat(c.blocks, f);
    EXPECT_EQ(
        BlockNumberOn(f.format, static_cast<uint8_t>(c.track), static_cast<uint8_t>(c.sector)),
        c.expected)
        << c.blocks << " " << c.track << " " << c.sector;
  }
  for (int blocks : {300, 512, 4 * 256}) {
    NativeBuilder n(blocks);
    n.AddPlain(n.Root(), "A", 0x82, Bytes(1000, 1));
    n.AddDirectory(n.Root(), "D");
    std::string fault;
    std::optional<DiskImage> image = DiskImage::FromArea(
        "N.DNP", n.Build(), {.format = nullptr, .firstBlock = 0, .blocks = blocks}, true, fault);
    ASSERT_TRUE(image) << fault;
    EXPECT_EQ(DiskBlocksFree(*image), n.FreeBlocks()) << blocks;
  }
}

TEST(CmdTest, AnAreaIsReadInPlaceAndNeverPastItsBytes) {
  // A 1541 disk at block 1000 of the bytes: its header block is the
  // area's 18/0, and an area that leaves the bytes is refused.
  test::DiskBuilder d;
  d.Name("INSIDE");
  Bytes disk = d.Build();
  Bytes bytes(1000 * 256 + disk.size(), 0xEE);
  std::copy(disk.begin(), disk.end(), bytes.begin() + 1000 * 256);
  std::string fault;
  const DiskFormat* f1541 = &FormatOf(DiskKind::k1541);
  std::optional<DiskImage> image =
      DiskImage::FromArea("A.D2M", bytes, {.format = f1541, .firstBlock = 1000}, true, fault);
  ASSERT_TRUE(image) << fault;
  EXPECT_EQ(ReadDiskHeader(*image).name, "INSIDE");
  EXPECT_FALSE(
      DiskImage::FromArea("A.D2M", bytes, {.format = f1541, .firstBlock = 1001}, true, fault));
  EXPECT_EQ(fault, "neither c1541 nor c1571 image [size]");
  EXPECT_FALSE(DiskImage::FromArea("A.D2M", bytes,
                                   {.format = f1541,
                                    .firstBlock = 1000,
                                    .errorBytesAt = static_cast<int64_t>(bytes.size()) - 100},
                                   true, fault))
      << "error bytes past the end";
}

}  // namespace
}  // namespace geos
