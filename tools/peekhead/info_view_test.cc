/*
 * Writes bytes at literal offsets into an info block, runs InfoReport and compares single lines of
 * the result. Lines cuts the report at its line ends; index 0 is the empty opening line, 1 to 11
 * carry the icon and 12 starts the info text. The character language is state outside the block,
 * so tests whose text depends on it set it first.
 */
#include "tools/peekhead/info_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "frame/text.h"

namespace geos {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  // Holds if the text is empty or ends with a line end; otherwise the rest after the last one
  // would be lost unnoticed.
  EXPECT_EQ(start, text.size()) << "report ends with a line end";
  return lines;
}

// 24 icon columns and the two blanks behind them; the other tests cut these off with substr(26).
const std::string kBlankIcon(26, ' ');

TEST(InfoViewTest, ZeroInfoBlock) {
  StartLanguage();
  InfoBlock info{};
  auto lines = Lines(InfoReport(info, "NAME", "name"));
  std::vector<std::string> expected = {
      "",
      kBlankIcon + "File: NAME  <name>",
      kBlankIcon + "Type: DEL,C=64,SEQ",
      kBlankIcon + "Program: 0000-0000  Start: 0000",
      kBlankIcon,
      kBlankIcon + "Class      : ",
      kBlankIcon + "Disk/Author: ",
      kBlankIcon + "Generator  : ",
      kBlankIcon,
      kBlankIcon + "Intern     : 00 00 00 00 00 00 00 00 00 00 00 00",
      kBlankIcon + std::string(12, ' ') + " 00 00 00 00 00 00 00 00 00 00 00",
      kBlankIcon,
      "Info text: ",
  };
  EXPECT_EQ(lines, expected);
}

TEST(InfoViewTest, IconHalfBlocks) {
  InfoBlock info{};
  // Rows 0 and 1: first byte 0b11001010 over 0b10100110.
  info[3] = 0xCA;
  // Rows are three bytes apart from offset 3, so byte 6 starts row 1.
  info[6] = 0xA6;
  // Row 20 (the last) shares icon line 10 with a row that does not exist.
  info[3 + 60] = 0x80;
  auto lines = Lines(InfoReport(info, "", ""));
  const char full = '\xDB', upper = '\xDF', lower = '\xDC';
  // From bit 7 down, the bit pairs are 11, 10, 01, 00, 10, 01, 11, 00.
  std::string first = {full, upper, lower, ' ', upper, lower, full, ' '};
  EXPECT_EQ(lines[1].substr(0, 8), first);
  EXPECT_EQ(lines[11].substr(0, 1), std::string(1, upper));
  EXPECT_EQ(lines[11].size(), 26u);
}

TEST(InfoViewTest, TypesAddressesAndFields) {
  StartLanguage();
  InfoBlock info{};
  info[66] = 0x82;  // PRG, closed
  info[67] = 6;
  info[68] = 1;
  // Address words are stored low byte first: 0x00, 0x04 reads as 0400.
  info[69] = 0x00, info[70] = 0x04;
  info[71] = 0xFF, info[72] = 0x5F;
  info[73] = 0x00, info[74] = 0x04;
  std::string cls = "Twenty characters!!!";  // 20 characters, no zero byte
  std::copy(cls.begin(), cls.end(), info.begin() + 75);
  info[95] = 0;  // author begins with a zero byte
  // Bytes without a printable character appear as marks: 1 as ^^A and 0x7F as {127}.
  info[115] = 'G', info[116] = 1, info[117] = 0x7F;
  auto lines = Lines(InfoReport(info, "X", "x"));
  EXPECT_EQ(lines[2].substr(26), "Type: PRG,APPL,VLIR");
  EXPECT_EQ(lines[3].substr(26), "Program: 0400-5FFF  Start: 0400");
  EXPECT_EQ(lines[5].substr(26), "Class      : Twenty characters!!!");
  EXPECT_EQ(lines[6].substr(26), "Disk/Author: ");
  EXPECT_EQ(lines[7].substr(26), "Generator  : G^^A{127}");

  // 20 is beyond the known type names and is shown in hex as 14.
  info[67] = 20;
  info[68] = 0;
  EXPECT_EQ(Lines(InfoReport(info, "", ""))[2].substr(26), "Type: PRG,??14,SEQ");
  info[68] = 7;
  EXPECT_EQ(Lines(InfoReport(info, "", ""))[2].substr(26), "Type: PRG,??14,??07");
}

TEST(InfoViewTest, FontIdAndSizes) {
  InfoBlock info{};
  info[67] = kGeosTypeFont;
  info[126] = 0x34, info[127] = 0x12;
  auto lines = Lines(InfoReport(info, "", ""));
  EXPECT_EQ(lines[6].substr(26), "FontID     : 0x1234  4660");
  EXPECT_EQ(lines[7].substr(26), "Sizes      :");
  // All sixteen entries are in use, so the count ends the list, not a zero word. The last one is
  // 0x1250, and its low six bits give 16.
  for (int i = 0; i < 16; ++i) {
    info[128 + 2 * i] = static_cast<uint8_t>(0x40 | (i + 1));  // bits above 5 are not the size
    info[129 + 2 * i] = 0x12;
  }
  lines = Lines(InfoReport(info, "", ""));
  EXPECT_EQ(lines[7].substr(26), "Sizes      : 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
  // A zero word in the fourth entry hides the twelve still filled behind it.
  info[128 + 2 * 3] = 0, info[129 + 2 * 3] = 0;
  EXPECT_EQ(Lines(InfoReport(info, "", ""))[7].substr(26), "Sizes      : 1 2 3");
}

TEST(InfoViewTest, InfoTextLineEndsAndLanguage) {
  InfoBlock info{};
  std::string text = "ab\rcd[\r";
  std::copy(text.begin(), text.end(), info.begin() + 158);
  std::string cls = "@[]";
  std::copy(cls.begin(), cls.end(), info.begin() + 75);
  SetLanguage(kEnglish);
  auto lines = Lines(InfoReport(info, "", ""));
  // Twelve lines precede the info text, which adds "ab", "cd[" and the empty line after the
  // closing 13.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[12], "Info text: ab");
  EXPECT_EQ(lines[13], "cd[");
  EXPECT_EQ(lines[14], "") << "a closing 13 gives an empty line before the final line end";
  SetLanguage(kGerman);
  lines = Lines(InfoReport(info, "", ""));
  EXPECT_EQ(lines[5].substr(26), "Class      : \x15\x8E\x9A");
  EXPECT_EQ(lines[13], "cd\x8E");
  // The language outlives this test, so it is put back for those that follow.
  SetLanguage(kEnglish);
}

}  // namespace
}  // namespace geos
