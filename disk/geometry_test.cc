#include "disk/geometry.h"

#include <gtest/gtest.h>

#include "tests/support/disk_builder.h"

namespace geos {
namespace {

using test::DiskBuilder;

TEST(GeometryTest, BlockNumbers) {
  struct Case {
    bool doubleSided;
    int track, sector;
    int32_t block;
  };
  const Case cases[] = {
      {false, 1, 0, 0},      {false, 1, 20, 20},    {false, 1, 21, -1},   {false, 17, 20, 356},
      {false, 18, 0, 357},   {false, 18, 18, 375},  {false, 18, 19, -1},  {false, 24, 18, 489},
      {false, 25, 0, 490},   {false, 30, 17, 597},  {false, 31, 0, 598},  {false, 35, 16, 682},
      {false, 35, 17, -1},   {false, 0, 0, -1},     {false, 36, 0, -1},   {false, 71, 0, -1},
      {true, 36, 0, 683},    {true, 53, 0, 683 + 357}, {true, 70, 16, 1365}, {true, 70, 17, -1},
      {true, 71, 0, -1},     {true, 0, 1, -1},      {true, 18, 0, 357},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlockNumberOn(c.doubleSided, static_cast<uint8_t>(c.track), static_cast<uint8_t>(c.sector)),
              c.block)
        << c.track << "/" << c.sector << (c.doubleSided ? " on 1571" : " on 1541");
  }
}

TEST(GeometryTest, AgreesWithTheBuildersOwnLayoutOnEverySector) {
  for (bool doubleSided : {false, true}) {
    for (int t = 0; t <= 255; ++t) {
      for (int s = 0; s <= 255; ++s) {
        test::Ts ts{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
        ASSERT_EQ(BlockNumberOn(doubleSided, ts.track, ts.sector),
                  DiskBuilder::BlockIndex(doubleSided, ts))
            << t << "/" << s;
      }
    }
  }
}

}  // namespace
}  // namespace geos
