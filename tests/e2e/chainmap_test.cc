// CHAINMAP and CHAINLEN as a user runs them.
#include <gtest/gtest.h>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Builds small converted files in a temporary folder, runs the two tools on them as separate
// programs and compares exit code and printed text. Each test first writes its file through a
// CvtBuilder and then calls Run, which starts the tool inside that folder, so names are given
// without a path. GoogleTest makes a new fixture for each test, so no file carries over from one
// test to the next.
class ChainmapTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& tool, const std::vector<std::string>& args) {
    return RunTool(tool, args, {.cwd = dir.path()});
  }
  TempDir dir;
};

// Row is the chain number divided by 16, column the remainder: chain 64 is the star at row 4,
// column 0.
const char kPaintMap[] =
    "\n"
    "x 0123456789ABCDEF  <paint.CVT>\n"
    "0 ***.............\n"
    "1 ................\n"
    "2 ................\n"
    "3 ................\n"
    "4 *...............\n"
    "5 ................\n"
    "6 ................\n"
    "7 ...............\n"  // no chain 127
    "\n";

// Sizes around the 254-byte block: 508 is exactly two full blocks, 97 less than one, 4128 is 16
// blocks and 64 bytes.
CvtBuilder PaintFile() {
  return CvtBuilder()
      .Chain(0, Pattern(4128))
      .Chain(1, Pattern(508))
      .Chain(2, Pattern(97))
      .Chain(64, Pattern(1200));
}

TEST_F(ChainmapTest, MapOfPresentChains) {
  PaintFile().Write(dir / "PAINT.CVT");
  RunResult r = Run("chainmap", {"paint"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kPaintMap) << "name as typed with the extension added, found ignoring case";
  EXPECT_EQ(r.err, "");
}

TEST_F(ChainmapTest, SizeList) {
  PaintFile().Write(dir / "PAINT.CVT");
  RunResult r = Run("chainlen", {"paint"});
  EXPECT_EQ(r.exitCode, 0);
  // Unlike the map's title, the list repeats the name as typed, without the extension.
  EXPECT_EQ(r.out, "paint:\n  0: 4128\n  1: 508\n  2: 97\n 64: 1200\n");
}

TEST_F(ChainmapTest, NumberColumnsAndEmptyFiles) {
  CvtBuilder()
      .Chain(9, {1})
      .Chain(10, {})
      .Chain(100, Pattern(3))
      .Chain(126, {7})
      .Write(dir / "w.cvt");
  RunResult r = Run("chainlen", {"w.cvt"});
  EXPECT_EQ(r.out, "w.cvt:\n  9: 1\n 10: 0\n100: 3\n126: 1\n");
  r = Run("chainmap", {"w.cvt"});
  EXPECT_NE(r.out.find("\n0 .........**.....\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n6 ....*...........\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n7 ..............*\n"), std::string::npos) << r.out;

  CvtBuilder().Write(dir / "none.cvt");
  EXPECT_EQ(Run("chainlen", {"none.cvt"}).out, "none.cvt:\n");
  r = Run("chainmap", {"none.cvt"});
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '.'), 127 + 1) << "127 cells and the name's dot";

  CvtBuilder().Seq().Write(dir / "seq.cvt");
  EXPECT_EQ(Run("chainlen", {"seq.cvt"}).out, "seq.cvt:\n  0: 0\n");
  r = Run("chainmap", {"seq.cvt"});
  EXPECT_NE(r.out.find("\n0 *...............\n1 ................\n"), std::string::npos);
}

TEST_F(ChainmapTest, SeqChainIsTheRestOfTheFile) {
  // 1000 is no multiple of 254, so a size rounded to whole blocks would show.
  CvtBuilder().Seq().Chain(0, Pattern(1000)).Write(dir / "s.cvt");
  EXPECT_EQ(Run("chainlen", {"s.cvt"}).out, "s.cvt:\n  0: 1000\n");
}

TEST_F(ChainmapTest, FailedOpenPrintsOnlyTheMessageAndUsageLine) {
  struct Case {
    CvtBuilder file;
    std::string message;
  };
  Case cases[] = {
      {CvtBuilder().TruncateTo(100), "not a converted file [size]"},
      {CvtBuilder().Signature("PRG formatted GEOS file V1.1"), "not a coverted file [magic]"},
      {CvtBuilder().RawChain(0, 127, 255, {}).TruncateTo(5000), "corrupted converted file [size]"},
      // A last block of -1 bytes: a damaged index, not 16,255 bytes, nor,
      // in a chain of one block, a chain that vanishes from the map.
      {CvtBuilder().RawChain(0, 65, 0, Bytes(65 * 254, 1)), "corrupted converted file [size]"},
      {CvtBuilder().RawChain(0, 1, 0, Bytes(254, 1)), "corrupted converted file [size]"},
      {CvtBuilder().Chain(0, Bytes(10, 1)).RawChain(7, 1, 0, Bytes(254, 1)).Chain(9, Bytes(3, 1)),
       "corrupted converted file [size]"},
      {CvtBuilder().Chain(0, Bytes(10, 1)).RawChain(5, 2, 0, Bytes(2 * 254, 1)),
       "corrupted converted file [size]"},
  };
  for (auto& c : cases) {
    c.file.Write(dir / "bad.cvt");
    for (const char* tool : {"chainmap", "chainlen"}) {
      RunResult r = Run(tool, {"bad"});
      EXPECT_EQ(r.exitCode, 2) << tool;
      std::string usage =
          std::string(tool) == "chainmap" ? "CHAINMAP [/?] filename" : "CHAINLEN [/?] filename";
      EXPECT_EQ(r.err, "FATAL: " + c.message + "\n" + usage + "\n") << tool;
      EXPECT_EQ(r.out, "") << tool;
    }
  }
}

}  // namespace
}  // namespace geos::test
