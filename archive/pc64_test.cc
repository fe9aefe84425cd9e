#include "archive/pc64.h"

#include <gtest/gtest.h>

#include "host/files.h"
#include "tests/support/lynx_builder.h"

namespace geos {
namespace {

using test::Bytes;
using test::Pattern;

TEST(pc64, ReadsTheNameWithEitherFillAndTheData) {
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xA0}}) {
    Bytes file = test::Pc64File("PAINT DRIVERS", Pattern(100, 1), fill, 7);
    std::optional<Pc64File> got = ReadPc64(file);
    ASSERT_TRUE(got);
    std::string name(got->name.begin(), got->name.end());
    // 13 characters and three 0xA0 make 16, whichever fill the file had.
    EXPECT_EQ(name, std::string("PAINT DRIVERS") + std::string(3, '\xA0')) << int{fill};
    EXPECT_EQ(got->recordSize, 7);
    EXPECT_EQ(Bytes(got->data.begin(), got->data.end()), Pattern(100, 1));
  }
  EXPECT_TRUE(ReadPc64(test::Pc64File("EMPTY", {})));
}

TEST(pc64, RefusesOtherBytes) {
  Bytes file = test::Pc64File("X", Pattern(10));
  // One byte short of the header, with the magic intact, so the size alone decides.
  EXPECT_FALSE(ReadPc64(std::span(file).first(25)));  // a cut header
  // Turns the "F" of the magic to lower case: the comparison is exact.
  file[3] = 'f';
  EXPECT_FALSE(ReadPc64(file));
  EXPECT_FALSE(ReadPc64(Bytes{}));
}

TEST(pc64, TypeFromTheExtension) {
  const std::pair<const char*, uint8_t> cases[] = {
      {"A.P00", 2}, {"dir.x/a.s07", 1}, {"A.U99", 3},    {"A.R01", 4},
      {"A.D00", 0}, {"A.P00.GZ", 2},    {"a.u00.gz", 3}, {"A.PRG", 2},
      {"A.S0", 2},  {"NONE", 2},        {"A.X00", 2},
  };
  for (auto [name, type] : cases) EXPECT_EQ(Pc64CbmType(name), type) << name;
}

}  // namespace
}  // namespace geos
