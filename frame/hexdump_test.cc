#include "frame/hexdump.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <vector>

namespace geos {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HexDumpTest, FullLine) {
  std::vector<uint8_t> data(16);
  std::iota(data.begin(), data.end(), 0);
  EXPECT_EQ(HexDumpText(data, 0),
            "0000 - 00 01 02 03 04 05 06 07 . 08 09 0A 0B 0C 0D 0E 0F   ................\n");
}

TEST(HexDumpTest, UnfinishedLineIsPaddedToTheCharacterColumn) {
  const uint8_t data[] = {0x41, 0x42, 0x0D, 0xFF};
  // Four bytes fill 12 of the 50 hex characters, which leaves 38 blanks; the mark comes after the
  // eighth byte, so there is none here.
  std::string expected = "0010 - 41 42 0D FF " + std::string(38, ' ') + "  AB..\n";
  EXPECT_EQ(HexDumpText(data, 0x10), expected);
}

TEST(HexDumpTest, LineCountsAndColumns) {
  struct Case {
    std::size_t count;
    std::size_t lines;
    std::string lastAddress;
  };
  for (Case c :
       {Case{254, 16, "00F0"}, Case{8, 1, "0000"}, Case{30, 2, "0010"}, Case{256, 16, "00F0"}}) {
    std::vector<uint8_t> data(c.count, 0x80);
    auto lines = Lines(HexDumpText(data, 0));
    ASSERT_EQ(lines.size(), c.lines) << c.count;
    EXPECT_EQ(lines.back().substr(0, 4), c.lastAddress);
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("  \x80"), 57u) << "character part starts in column 58";
    }
  }
  std::vector<uint8_t> eight(8, 0);
  EXPECT_EQ(Lines(HexDumpText(eight, 0))[0].substr(7, 26), "00 00 00 00 00 00 00 00 . ");
}

TEST(HexDumpTest, ShownCharacters) {
  const uint8_t data[] = {0x7F, 0xFF, 0x80, 0xFE, 0x1F, 0x20, 0x7E};
  std::string line = HexDumpText(data, 0);
  // 7F, FF and 1F become dots.
  EXPECT_EQ(line.substr(59), "..\x80\xFE. ~\n");
}

TEST(HexDumpTest, AddressWrapsAfterFFF0) {
  std::vector<uint8_t> data(32, 0);
  auto lines = Lines(HexDumpText(data, 0xFFF0));
  EXPECT_EQ(lines[1].substr(0, 4), "0000");
}

}  // namespace
}  // namespace geos
