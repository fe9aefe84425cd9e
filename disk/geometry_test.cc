#include "disk/geometry.h"

#include <gtest/gtest.h>

#include "tests/support/disk_builder.h"

namespace geos {
namespace {

using test::DiskBuilder;
using test::Drive;

TEST(GeometryTest, BlockNumbers) {
  struct Case {
    DiskKind kind;
    int track, sector;
    int32_t block;
  };
  constexpr DiskKind k41 = DiskKind::k1541, k40 = DiskKind::k1541Forty, k71 = DiskKind::k1571,
                     k81 = DiskKind::k1581;
  const Case cases[] = {
      {k41, 1, 0, 0},     {k41, 1, 20, 20},        {k41, 1, 21, -1},    {k41, 17, 20, 356},
      {k41, 18, 0, 357},  {k41, 18, 18, 375},      {k41, 18, 19, -1},   {k41, 24, 18, 489},
      {k41, 25, 0, 490},  {k41, 30, 17, 597},      {k41, 31, 0, 598},   {k41, 35, 16, 682},
      {k41, 35, 17, -1},  {k41, 0, 0, -1},         {k41, 36, 0, -1},    {k41, 71, 0, -1},
      {k71, 36, 0, 683},  {k71, 53, 0, 683 + 357}, {k71, 70, 16, 1365}, {k71, 70, 17, -1},
      {k71, 71, 0, -1},   {k71, 0, 1, -1},         {k71, 18, 0, 357},   {k40, 35, 16, 682},
      {k40, 36, 0, 683},  {k40, 40, 16, 767},      {k40, 40, 17, -1},   {k40, 41, 0, -1},
      {k40, 36, 17, -1},  {k81, 1, 0, 0},          {k81, 1, 39, 39},    {k81, 1, 40, -1},
      {k81, 40, 0, 1560}, {k81, 40, 3, 1563},      {k81, 80, 39, 3199}, {k81, 81, 0, -1},
      {k81, 0, 0, -1},    {k81, 255, 255, -1},
  };
  const Case extended[] = {
      {DiskKind::k1541FortyOne, 35, 16, 682}, {DiskKind::k1541FortyOne, 41, 0, 768},
      {DiskKind::k1541FortyOne, 41, 16, 784}, {DiskKind::k1541FortyOne, 41, 17, -1},
      {DiskKind::k1541FortyOne, 42, 0, -1},   {DiskKind::k1541FortyTwo, 36, 0, 683},
      {DiskKind::k1541FortyTwo, 42, 0, 785},  {DiskKind::k1541FortyTwo, 42, 16, 801},
      {DiskKind::k1541FortyTwo, 43, 0, -1},   {DiskKind::k1541FortyTwo, 18, 19, -1},
  };
  for (const Case& c : extended) {
    EXPECT_EQ(BlockNumberOn(FormatOf(c.kind), static_cast<uint8_t>(c.track),
                            static_cast<uint8_t>(c.sector)),
              c.block)
        << c.track << "/" << c.sector << " on kind " << static_cast<int>(c.kind);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(BlockNumberOn(FormatOf(c.kind), static_cast<uint8_t>(c.track),
                            static_cast<uint8_t>(c.sector)),
              c.block)
        << c.track << "/" << c.sector << " on kind " << static_cast<int>(c.kind);
  }
}

TEST(GeometryTest, AgreesWithTheBuildersOwnLayoutOnEverySector) {
  const std::pair<DiskKind, Drive> kinds[] = {{DiskKind::k1541, Drive::k1541},
                                              {DiskKind::k1541Forty, Drive::k1541Forty},
                                              {DiskKind::k1571, Drive::k1571},
                                              {DiskKind::k1581, Drive::k1581}};
  for (auto [kind, drive] : kinds) {
    EXPECT_EQ(FormatOf(kind).blocks, DiskBuilder::Blocks(drive));
    for (int t = 0; t <= 255; ++t) {
      for (int s = 0; s <= 255; ++s) {
        test::Ts ts{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
        ASSERT_EQ(BlockNumberOn(FormatOf(kind), ts.track, ts.sector),
                  DiskBuilder::BlockIndex(drive, ts))
            << t << "/" << s << " on kind " << static_cast<int>(kind);
      }
    }
  }
}

TEST(GeometryTest, ImageSizes) {
  struct Case {
    int64_t size;
    std::optional<DiskKind> kind;  // nothing: refused
    bool errorBytes;
  };
  // A 1541 image has 683 * 256 = 174848 bytes, or 683 * 257 = 175531 with error bytes. One byte
  // off the latter, the size is only divided by 256, which gives 685 blocks, the count of no kind.
  const Case cases[] = {
      {174848, DiskKind::k1541, false},       {174848 + 255, DiskKind::k1541, false},
      {175531, DiskKind::k1541, true},        {175530, std::nullopt, false},
      {175532, std::nullopt, false},          {174847, std::nullopt, false},
      {196608, DiskKind::k1541Forty, false},  {197376, DiskKind::k1541Forty, true},
      {349696, DiskKind::k1571, false},       {351062, DiskKind::k1571, true},
      {349696 - 256, std::nullopt, false},    {819200, DiskKind::k1581, false},
      {819200 + 255, DiskKind::k1581, false}, {822400, DiskKind::k1581, true},
      {822401, std::nullopt, false},          {0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::optional<ImageLayout> layout = LayoutForSize(c.size);
    ASSERT_EQ(layout.has_value(), c.kind.has_value()) << c.size;
    // Both are empty for a refused size, so there is no kind to compare.
    if (!layout) continue;
    EXPECT_EQ(layout->format->kind, *c.kind) << c.size;
    EXPECT_EQ(layout->errorBytes, c.errorBytes) << c.size;
  }
}

// Images of 41 and 42 tracks have sizes of their own, with or without
// error bytes; the table the opener reads does not hold them yet.
TEST(GeometryTest, ExtendedImageSizes) {
  struct Case {
    int64_t size;
    std::optional<DiskKind> kind;
    bool errorBytes;
  };
  const Case cases[] = {
      {200960, DiskKind::k1541FortyOne, false},
      {200960 + 255, DiskKind::k1541FortyOne, false},
      {201745, DiskKind::k1541FortyOne, true},
      {205312, DiskKind::k1541FortyTwo, false},
      {206114, DiskKind::k1541FortyTwo, true},
      {205312 + 255, DiskKind::k1541FortyTwo, false},
      {200960 - 1, std::nullopt, false},
      {196608, std::nullopt, false},
      {206115, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::optional<ImageLayout> layout = LayoutForSize(c.size, kExtendedDiskFormats);
    ASSERT_EQ(layout.has_value(), c.kind.has_value()) << c.size;
    EXPECT_FALSE(LayoutForSize(c.size) && c.kind) << c.size;
    if (!layout) continue;
    EXPECT_EQ(layout->format->kind, *c.kind) << c.size;
    EXPECT_EQ(layout->errorBytes, c.errorBytes) << c.size;
    EXPECT_EQ(&FormatOf(*c.kind), layout->format) << c.size;
    EXPECT_EQ(LastTrackOf(*layout->format), *c.kind == DiskKind::k1541FortyOne ? 41 : 42);
  }
}

}  // namespace
}  // namespace geos
