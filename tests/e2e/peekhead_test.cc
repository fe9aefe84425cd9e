// PEEKHEAD as a user runs it.
#include <gtest/gtest.h>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

TEST(PeekheadTest, ReportOfAnApplication) {
  TempDir dir;
  CvtBuilder b;
  b.Name("geoPaint").CbmType(0x82).GeosType(6).Class("geoPaint    V2.0").Author("Author@").InfoText("Two\rlines");
  b.Info(3, {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00});  // rows 0 and 1 begin with 8 set pixels
  b.Info(69, {0x00, 0x04, 0xFF, 0x5F, 0x00, 0x04});
  b.Write(dir / "PAINT.CVT");
  RunResult r = RunTool("peekhead", {"/G", "paint"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0);
  std::string icon0 = std::string(8, '\xDB') + std::string(18, ' ');
  std::string blank(26, ' ');
  std::string expected = "\n" + icon0 + "File: geoPaint  <paint>\n" +
                         blank + "Type: PRG,APPL,VLIR\n" +
                         blank + "Program: 0400-5FFF  Start: 0400\n" +
                         blank + "\n" +
                         blank + "Class      : geoPaint    V2.0\n" +
                         blank + "Disk/Author: Author\x15\n" +
                         blank + "Generator  : \n" +
                         blank + "\n" +
                         blank + "Intern     : 00 00 00 00 00 00 00 00 00 00 00 00\n" +
                         blank + "             00 00 00 00 00 00 00 00 00 00 00\n" +
                         blank + "\n" +
                         "Info text: Two\nlines\n";
  EXPECT_EQ(r.out, expected);
}

// A control character in the name typed (or found by DISPATCH) is shown as
// "?": a line break or an escape sequence never reaches the terminal.
TEST(PeekheadTest, ControlCharactersOfTheNameShowAsQuestionMarks) {
  TempDir dir;
  const std::string name = "a\nb\x1b]0;title\x07.cvt";
  CvtBuilder().Name("DOC").Write(dir / name);
  RunResult r = RunTool("peekhead", {name}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("File: DOC  <a?b?]0;title?.cvt>\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos);
}

// The usage screen is checked in the baseline suite.
TEST(PeekheadTest, CommandLineErrors) {
  TempDir dir;
  RunResult r = RunTool("peekhead", {"a", "b"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "FATAL: too many arguments\nPEEKHEAD [/?] filename [options]\n");
  r = RunTool("peekhead", {"nothing"}, {.cwd = dir.path()});
  EXPECT_EQ(r.out, "FATAL: unable to open file\nPEEKHEAD [/?] filename [options]\n");
}

}  // namespace
}  // namespace geos::test
