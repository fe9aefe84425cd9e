// PEEKHEAD as a user runs it.
#include <gtest/gtest.h>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

TEST(PeekheadTest, ReportOfAnApplication) {
  TempDir dir;
  CvtBuilder b;
  b.Name("geoPaint")
      .CbmType(0x82)
      .GeosType(6)
      .Class("geoPaint    V2.0")
      .Author("Author@")
      .InfoText("Two\rlines");
  b.Info(3, {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00});  // rows 0 and 1 begin with 8 set pixels
  b.Info(69, {0x00, 0x04, 0xFF, 0x5F, 0x00, 0x04});
  b.Write(dir / "PAINT.CVT");
  RunResult r = RunTool("peekhead", {"/G", "paint"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0);
  std::string icon0 = std::string(8, '\xDB') + std::string(18, ' ');
  std::string blank(26, ' ');
  std::string expected = "\n" + icon0 + "File: geoPaint  <paint>\n" + blank +
                         "Type: PRG,APPL,VLIR\n" + blank + "Program: 0400-5FFF  Start: 0400\n" +
                         blank + "\n" + blank + "Class      : geoPaint    V2.0\n" + blank +
                         "Disk/Author: Author\x15\n" + blank + "Generator  : \n" + blank + "\n" +
                         blank + "Intern     : 00 00 00 00 00 00 00 00 00 00 00 00\n" + blank +
                         "             00 00 00 00 00 00 00 00 00 00 00\n" + blank + "\n" +
                         "Info text: Two\nlines\n";
  EXPECT_EQ(r.out, expected);
}

// Bytes after the last record, which every reader ignores, are counted at
// the end of the report: a record's count made smaller leaves them there.
TEST(PeekheadTest, BytesAfterTheLastRecordAreCounted) {
  TempDir dir;
  Bytes shrunk = CvtBuilder().Chain(0, Pattern(3 * 254)).Chain(1, Pattern(254, 2)).Build();
  shrunk[508] = 1;  // record 0's block count: 3 blocks said to be 1
  WriteBytes(dir / "SHRUNK.CVT", shrunk);
  CvtBuilder().Chain(0, Pattern(300)).Write(dir / "SOUND.CVT");
  RunResult r = RunTool("peekhead", {"shrunk"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0);
  const std::string last = "Info text: \n508 bytes after the last record\n";
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  r = RunTool("peekhead", {"sound"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - 12), "Info text: \n");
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

// A file cut after its info block, or with a damaged index, still shows
// its page, then the reader's word for the fault; exit code 0. Cut inside
// the first two blocks, it is refused as before.
TEST(PeekheadTest, DamagedFilesAfterTheInfoBlock) {
  TempDir dir;
  auto base = [] { return CvtBuilder().Name("Salvage").GeosType(7).Class("Paint Image V1.1"); };
  base().Chain(0, Bytes(600, 1)).Write(dir / "SOUND.CVT");
  RunResult sound = RunTool("peekhead", {"SOUND"}, {.cwd = dir.path()});
  ASSERT_EQ(sound.exitCode, 0);
  const std::string corrupted = "ERROR: corrupted converted file [size]\n";
  struct Case {
    const char* what;
    CvtBuilder file;
    int exitCode;
    std::string err;  // the diagnostic after the page; the page itself when it is shown
  };
  Case cases[] = {
      {"chains cut", base().Chain(0, Bytes(600, 1)).TruncateTo(900), 0, corrupted},
      {"index cut", base().Chain(0, Bytes(600, 1)).TruncateTo(600), 0, corrupted},
      {"no index", base().Chain(0, Bytes(600, 1)).TruncateTo(508), 0, corrupted},
      {"last-byte index 0", base().RawChain(0, 3, 0, Bytes(3 * 254, 1)), 0, corrupted},
      {"sequential, short", base().Seq().TruncateTo(508), 0, ""},
      {"info block cut", base().TruncateTo(400), 2,
       "FATAL: corrupted converted file [size]\nPEEKHEAD [/?] filename [options]\n"},
  };
  for (Case& c : cases) {
    c.file.Write(dir / "SOUND.CVT");
    RunResult r = RunTool("peekhead", {"SOUND"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    std::string page = c.exitCode == 0 ? sound.out : "";
    if (std::string(c.what).starts_with("sequential")) page.replace(page.find("VLIR"), 4, "SEQ");
    EXPECT_EQ(r.out, page) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

// The usage screen is checked in the baseline suite.
TEST(PeekheadTest, CommandLineErrors) {
  TempDir dir;
  RunResult r = RunTool("peekhead", {"a", "b"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: too many arguments\nPEEKHEAD [/?] filename [options]\n");
  EXPECT_EQ(r.out, "");
  r = RunTool("peekhead", {"nothing"}, {.cwd = dir.path()});
  EXPECT_EQ(r.err, "FATAL: unable to open file\nPEEKHEAD [/?] filename [options]\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace geos::test
