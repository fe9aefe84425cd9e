// CHAINOUT as a user runs it.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Each test gets its own folder with a PHOTO.CVT in it, and the tool runs inside that folder. So
// the bare name "photo" also checks that the extension is added and that case does not matter.
class ChainoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chain0 = Pattern(600, 9);
    // CR, LF and 0x1A sit in the data so that any line-end translation or stop at an end-of-file
    // mark would change the output.
    chain0[10] = '\r';
    chain0[11] = '\n';
    chain0[12] = 0x1A;
    file.Name("PHOTO").Chain(0, chain0).Chain(16, BytesOf("sixteen")).Chain(3, {});
    file.Write(dir / "PHOTO.CVT");
  }
  RunResult Run(const std::vector<std::string>& args) {
    return RunTool("chainout", args, {.cwd = dir.path()});
  }
  TempDir dir;
  CvtBuilder file;
  Bytes chain0;
};

TEST_F(ChainoutTest, RawBytesUnchanged) {
  RunResult r = Run({"photo", "0"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), chain0);
  // "$10" is hexadecimal 16, and a leading plus sign is accepted, so both name the chain added as
  // 16.
  EXPECT_EQ(Run({"photo", "$10"}).out, "sixteen");
  EXPECT_EQ(Run({"photo", "+16"}).out, "sixteen");
}

TEST_F(ChainoutTest, Records) {
  RunResult r = Run({"photo", "info"});
  EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), Bytes(file.infoBlock.begin(), file.infoBlock.end()));
  r = Run({"photo", "D"});
  EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), Bytes(file.dirEntry.begin(), file.dirEntry.end()));
  r = Run({"photo", "vlir"});
  ASSERT_EQ(r.out.size(), 254u);
  EXPECT_EQ(Bytes(r.out.begin(), r.out.begin() + 8), (Bytes{3, 93, 0, 0, 0, 0, 1, 1}));

  // A sequential file has no VLIR record, raw or dumped, which is said on
  // standard error; its other parts are there.
  CvtBuilder().Seq().Chain(0, Pattern(20)).Write(dir / "seq.cvt");
  for (std::vector<std::string> args :
       {std::vector<std::string>{"seq.cvt", "v"}, {"seq.cvt", "VLIR", "/D"}}) {
    r = Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "") << "the output may be data";
    EXPECT_EQ(r.err, "no VLIR record in a SEQ file\n");
  }
  r = Run({"seq.cvt", "0"});
  EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), Pattern(20));
}

TEST_F(ChainoutTest, DumpOfTheDirectoryRecord) {
  RunResult a = Run({"photo", "d", "/D"});
  // The option may come first, in either case, and "d" is short for "dir".
  RunResult b = Run({"/d", "photo", "dir"});
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out.substr(0, 7), "0000 - ");
  EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 2);
  // The first line is 75 characters and its newline, so the second starts at 76. It shows 14
  // bytes, so its text column is two characters shorter: 73 and a newline make 74.
  EXPECT_EQ(a.out.substr(76, 7), "0010 - ");
  EXPECT_EQ(a.out.size(), 76u + 74u) << "75 characters, then 14 bytes padded to the column";
}

TEST_F(ChainoutTest, AbsentAndEmptyChainsWriteNothing) {
  // Chain 1 is absent, 3 is empty, and 126 is the highest number accepted; 127 is refused below.
  for (const char* n : {"1", "3", "126"}) {
    RunResult r = Run({"photo", n});
    EXPECT_EQ(r.exitCode, 0) << n;
    EXPECT_EQ(r.out, "") << n;
    r = Run({"photo", n, "/d"});
    EXPECT_EQ(r.out, "") << n;
  }
}

TEST_F(ChainoutTest, CommandLineMessages) {
  const std::string usage = "CHAINOUT [/?] filename number [options]\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // standard output stays empty
  };
  const Case cases[] = {
      {{"photo", "127"}, 2, "FATAL: number out of range\n" + usage},
      {{"photo", "999999999999"}, 2, "FATAL: number out of range\n" + usage},
      {{"photo", "12a"}, 2, "FATAL: no number\n" + usage},
      {{"photo", "-1"}, 2, "FATAL: unknown option -1\n" + usage},
      {{"photo", "1", "2"}, 2, "FATAL: too many arguments\n" + usage},
      {{"photo", "/G"}, 2, "FATAL: unknown option /G\n" + usage},
      {{"missing", "0"}, 2, "FATAL: unable to open file\n" + usage},
      // The number is refused when it is read, before the arguments after it.
      {{"photo", "127", "/X"}, 2, "FATAL: number out of range\n" + usage},
      {{"photo", "12a", "/?"}, 2, "FATAL: no number\n" + usage},
      {{"photo", "12a", "3"}, 2, "FATAL: no number\n" + usage},
      {{"photo", "/X", "127"}, 2, "FATAL: unknown option /X\n" + usage},
      {{"missing", "127"}, 2, "FATAL: number out of range\n" + usage},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
  }
  RunResult r = Run({"photo"});
  EXPECT_EQ(r.exitCode, 1) << "a file name alone shows the usage screen";
  EXPECT_EQ(r.out, Run({"/?"}).out);
}

// No disk holds a chain longer than a 1581's 3,160 blocks.
TEST_F(ChainoutTest, ChainLargerThanTheBufferIsRefused) {
  CvtBuilder().Seq().Chain(0, Pattern(3160 * 254 + 1)).Write(dir / "big.cvt");
  RunResult r = Run({"big", "0"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: read\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(ChainoutTest, FailedWriteIsAnInternalFailure) {
  RunResult r = RunTool("chainout", {"photo", "0"}, {.cwd = dir.path(), .stdoutPath = "/dev/full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: INTERN [Run-time error 101 at 0003:001C]\n");
}

}  // namespace
}  // namespace geos::test
