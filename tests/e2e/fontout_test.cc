// FONTOUT as a user runs it: fonts built here, the program's output, output
// files and exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "tests/support/font_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

const std::string kUsageLine = "FONTOUT [/?] filename [output] [options]";
const std::string kSet = "\xB2";
const std::string kDot = "\xF9";

// A two-size font: size 1 (base line 0) and size 3 (base line 1), every
// character one pixel wide, so 39 characters fill a band.
FontBuilder TwoSizes() {
  return FontBuilder()
      .Name("Tiny")
      .Id(300)
      .Size(1, 0, 1)
      .Glyph(1, 'A', {"#"})
      .Size(3, 1, 1)
      .Glyph(3, 'A', {"#", "", "#"})
      .Glyph(3, 'z', {"", "#"});
}

// One band row: the cell of each character from first to last and a blank.
template <typename Cell>
std::string Row(int first, int last, Cell cell) {
  std::string row;
  for (int c = first; c <= last; ++c) row += cell(c) + " ";
  return row + "\n";
}

std::string TwoSizesPicture() {
  const int bands[3][2] = {{32, 70}, {71, 109}, {110, 126}};
  std::string out = "#\n# Tiny[300]  1:0\n#\n\n";
  for (const auto& b : bands) {
    out += Row(b[0], b[1], [](int c) { return c == 'A' ? kSet : "+"; }) + "\n";
  }
  out += "\n#\n# Tiny[300]  3:1\n#\n\n";
  for (const auto& b : bands) {
    // All three rows are edge rows: top, base line, bottom.
    out += Row(b[0], b[1], [](int c) { return c == 'A' ? kSet : "+"; });
    out += Row(b[0], b[1], [](int c) { return c == 'z' ? kSet : "+"; });
    out += Row(b[0], b[1], [](int c) { return c == 'A' ? kSet : "+"; }) + "\n";
  }
  return out + "\n";
}

TEST(FontoutTest, SeveralSizesToStandardOutput) {
  TempDir dir;
  TwoSizes().Write(dir / "TINY.CVT");
  RunResult r = RunTool("fontout", {dir / "TINY"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, TwoSizesPicture());
  EXPECT_EQ(r.err, "");
}

TEST(FontoutTest, OutputFileNamedOrMadeFromTheInput) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  const Case cases[] = {
      {{"fonts/TINY", "/F"}, "TINY.FNT"},      // current directory, input's name part
      {{"-f", "fonts/tiny.cvt"}, "tiny.FNT"},  // case-blind open, option before the name
      {{"fonts/TINY", "picture"}, "picture.FNT"},
      {{"fonts/TINY", "picture.txt"}, "picture.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    mkdir((dir / "fonts").c_str(), 0755);
    TwoSizes().Write(dir / "fonts/TINY.CVT");
    RunResult r = RunTool("fontout", c.args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir / c.file), TwoSizesPicture()) << c.file;
    std::vector<std::string> expected{c.file, "fonts"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
  }
}

TEST(FontoutTest, LargeFontFileEqualsStandardOutput) {
  // Some hundred kilobytes of picture: the file is written in pieces and
  // must hold exactly what standard output shows.
  FontBuilder font = FontBuilder().Size(40, 30, 20).Size(60, 45, 30);
  for (int c = 32; c <= 126; ++c) font.Glyph(60, c, {std::string(30, '#'), "#.#", "", "..#"});
  TempDir dir;
  font.Write(dir / "big.cvt");
  RunResult toStdout = RunTool("fontout", {dir / "big.cvt"});
  RunResult toFile = RunTool("fontout", {dir / "big.cvt", dir / "big.txt"});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.out.substr(0, 200);
  ASSERT_EQ(toFile.exitCode, 0) << toFile.out;
  EXPECT_GT(toStdout.out.size(), 3u << 16);
  EXPECT_EQ(ReadFile(dir / "big.txt"), toStdout.out);
  EXPECT_NE(toStdout.out.find("# TESTFONT[17]  60:45\n"), std::string::npos);
}

TEST(FontoutTest, FaultySizeEndsTheRunAfterTheSoundOnes) {
  // Sizes 1 and 3 are sound, chain 4 says it is 5 rows high, chain 6 is
  // never looked at.
  FontBuilder font = TwoSizes().Size(4, 2).HeaderByte(4, 3, 5).Size(6, 4).HeaderByte(6, 0, 9);
  TempDir dir;
  font.Write(dir / "f.cvt");
  RunResult toStdout = RunTool("fontout", {dir / "f.cvt"});
  EXPECT_EQ(toStdout.exitCode, 2);
  EXPECT_EQ(toStdout.out, TwoSizesPicture());
  EXPECT_EQ(toStdout.err, "FATAL: font 4 is in wrong chain\n");

  RunResult toFile = RunTool("fontout", {dir / "f.cvt", dir / "out"});
  EXPECT_EQ(toFile.exitCode, 2);
  EXPECT_EQ(toFile.err, "FATAL: font 4 is in wrong chain\n");
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(dir / "out.FNT"), TwoSizesPicture());
}

TEST(FontoutTest, PointSizeMessages) {
  struct Case {
    const char* what;
    FontBuilder font;
    std::string message;
  };
  const Case cases[] = {
      {"header cut short", FontBuilder().RawChain(12, {12, 0, 0}), "font 12 too short"},
      {"repeated index word", FontBuilder().Size(12, 9).Width(12, 'Q', 0),
       "font 12 at \"Q\" negativ width"},
      {"stream cut short", FontBuilder().Size(12, 9).CutChain(12, 300),
       "font 12 stream incomplete"},
      {"picture past the row", FontBuilder().Size(12, 9, 8).IndexWord(12, '0', 2000),
       "font 12 at \"0\" index out of range"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.font.Write(dir / "f.cvt");
    RunResult r = RunTool("fontout", {dir / "f.cvt"});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    // Into a file: no sound size came before the fault, so no file is left
    // (an empty f.FNT would pass for the pictures of a font without sizes).
    RunResult toFile = RunTool("fontout", {"f", "/F"}, {.cwd = dir.path()});
    EXPECT_EQ(toFile.exitCode, 2) << c.what;
    EXPECT_EQ(toFile.err, "FATAL: " + c.message + "\n") << c.what;
    EXPECT_EQ(toFile.out, "") << c.what;
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"f.cvt"}) << c.what;
  }
  // A font without point sizes is rightly empty: its file is written.
  TempDir dir;
  FontBuilder().Write(dir / "none.cvt");
  RunResult none = RunTool("fontout", {"none", "/F"}, {.cwd = dir.path()});
  EXPECT_EQ(none.exitCode, 0) << none.out;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"none.FNT", "none.cvt"}));
  EXPECT_EQ(ReadFile(dir / "none.FNT"), "");
}

TEST(FontoutTest, GlyphsDrawnInTheirBoxes) {
  // Size 9 with base line 6: 'H' is five pixels wide, the rest three.
  FontBuilder font = FontBuilder().Name("Box").Id(5).Size(9, 6, 3).Glyph(
      9, 'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
  TempDir dir;
  font.Write(dir / "box.cvt");
  RunResult r = RunTool("fontout", {dir / "box"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Boxes of 3 pixels take 4 columns, 19 to a band (76 columns): characters
  // 32 to 50, 51 to 69, then the third band holds 70, 71, 'H' (72) and 16 more.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < r.out.size()) {
    std::size_t end = r.out.find('\n', at);
    lines.push_back(r.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GE(lines.size(), 4u + 10 + 10 + 9);
  const std::string inner = "|" + kDot + "| ";
  const std::string hRows[9] = {kSet + "---" + kSet,
                                kSet + kDot + kDot + kDot + kSet,
                                kSet + kDot + kDot + kDot + kSet,
                                kSet + kSet + kSet + kSet + kSet,
                                kSet + kDot + kDot + kDot + kSet,
                                kSet + kDot + kDot + kDot + kSet,
                                kSet + "---" + kSet,
                                "|" + kDot + kDot + kDot + "|",
                                "+---+"};
  for (int y = 0; y < 9; ++y) {
    const std::string& line = lines[4 + 10 + 10 + y];
    bool edge = y == 0 || y == 6 || y == 8;
    std::string box = edge ? "+-+ " : inner;
    EXPECT_EQ(
        line, box + box + hRows[y] + " " +
                  [&] {
                    std::string rest;
                    for (int i = 0; i < 16; ++i) rest += box;
                    return rest;
                  }())
        << "row " << y;
  }
}

TEST(FontoutTest, NotAFontCreatesNoOutput) {
  TempDir dir;
  CvtBuilder().GeosType(7).Class("Write Image V2.1").Chain(0, Pattern(100)).Write(dir / "DOC.CVT");
  RunResult r = RunTool("fontout", {"DOC", "/F"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: not a font\n" + kUsageLine + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"DOC.CVT"});
}

TEST(FontoutTest, CommandLineFaults) {
  TempDir dir;
  TwoSizes().Write(dir / "TINY.CVT");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"TINY", "-"}, "unknown option -"},
      {{"/fx", "TINY"}, "unknown option /fx"},
      {{"TINY", "out", "third"}, "too many arguments"},
      {{"TINY", "out", "/F"}, "too many arguments"},
      {{"MISSING"}, "unable to open file"},
      {{"TINY", "nodir/out"}, "unable to open output"},
  };
  for (const Case& c : cases) {
    RunResult r = RunTool("fontout", c.args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n" + kUsageLine + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"TINY.CVT"});
}

// The screen itself is checked in the baseline suite.
TEST(FontoutTest, UsageScreen) {
  const std::string screen = RunTool("fontout", {"/?"}).out;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/G"}, {"TINY", "/F?"}}) {
    RunResult r = RunTool("fontout", args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, screen);
  }
}

TEST(FontoutTest, GermanTableForTheTitle) {
  TempDir dir;
  FontBuilder().Name("B{r").Id(2).Size(1, 0).Write(dir / "f.cvt");
  RunResult english = RunTool("fontout", {dir / "f.cvt", "/E"});
  RunResult german = RunTool("fontout", {"/g", dir / "f.cvt"});
  ASSERT_EQ(english.exitCode, 0);
  ASSERT_EQ(german.exitCode, 0);
  EXPECT_EQ(english.out.substr(0, 16), "#\n# B{r[2]  1:0\n");
  EXPECT_EQ(german.out.substr(0, 16), "#\n# B\x84r[2]  1:0\n");
}

TEST(FontoutTest, FailedWriteToStandardOutputIsAnInternalFailure) {
  TempDir dir;
  TwoSizes().Write(dir / "f.cvt");
  RunResult r = RunTool("fontout", {dir / "f.cvt"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: INTERN [Run-time error 101 at 0003:001C]\n");
}

}  // namespace
}  // namespace geos::test
