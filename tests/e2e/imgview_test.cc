// IMGVIEW run as a program: header line, the track and sector dialogue with
// link following, errors that keep the dialogue going, its ends, and the
// dialogue on a terminal.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "frame/hexdump.h"
#include "tests/support/disk_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

const std::string kUsageLine = "IMGVIEW [/?] image\n";
const std::string kPrompt = " TR SK :";

// The dialogue as a person reads it: its out is the transcript of both
// streams in one place, in the order they came. Run again with the streams
// apart, the report holds all but the ERROR lines, which come on standard
// error in the same order.
RunResult Dialogue(const std::vector<std::string>& args, const std::string& answers,
                   RunOptions options = {}) {
  options.input = answers;
  RunResult apart = RunTool("imgview", args, options);
  options.stderrToStdout = true;
  RunResult together = RunTool("imgview", args, options);
  EXPECT_EQ(apart.exitCode, together.exitCode);
  EXPECT_EQ(apart.out, ReportLines(together.out));
  EXPECT_EQ(apart.err, DiagnosticLines(together.out));
  return together;
}

class ImgviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disk.Block({18, 1})[0] = 18;  // a directory of two blocks
    disk.Block({18, 1})[1] = 4;
    disk.Block({18, 4})[0] = 0;
    disk.Block({18, 4})[1] = 0x77;
    disk.Block({17, 20})[100] = 0x17;
    image = disk.Write(dir / "work.d64");
  }
  RunResult View(const std::string& answers, const std::string& path = "") {
    return Dialogue({path.empty() ? image : path}, answers);
  }
  // The hex dump of a block of the image as written (with its block map).
  std::string Dump(Ts ts) {
    Bytes built = disk.Build();
    auto at = static_cast<std::size_t>(DiskBuilder::BlockIndex(false, ts)) * 256;
    return HexDumpText(std::span<const uint8_t>(built.data() + at, 256), 0);
  }
  TempDir dir;
  DiskBuilder disk;
  std::string image;
};

// The screen itself is checked in the baseline suite.
TEST_F(ImgviewTest, UsageAndCommandLine) {
  RunResult usage = RunTool("imgview", {"/hx"});
  EXPECT_EQ(usage.exitCode, 1) << "the screen comes before the unknown letter";
  EXPECT_EQ(usage.out, RunTool("imgview", {"/?"}).out);
  struct Case {
    std::vector<std::string> args;
    std::string err;  // standard output stays empty
  };
  const Case cases[] = {
      {{"/x"}, "FATAL: unknown option /x\n" + kUsageLine},
      {{"/"}, "FATAL: unknown option /\n" + kUsageLine},
      {{"/G"}, "FATAL: unknown option /G\n" + kUsageLine},
      {{dir / "none"}, "FATAL: open file\n" + kUsageLine},
  };
  for (const Case& c : cases) {
    RunResult r = RunTool("imgview", c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // Further names are ignored; the extension is added.
  RunResult r = Dialogue({dir / "work", "other", "names"}, "-1\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, dir / "work.D64" + " [1541 mode]\n" + kPrompt + "-1\n");
}

TEST_F(ImgviewTest, ImageFaults) {
  WriteBytes(dir / "short.d64", Bytes(174848 - 1, 0));
  Bytes noMark = disk.Build();
  noMark[357 * 256 + 166] = 'B';
  noMark[357 * 256 + 0] = 17;  // nor a link to the directory track
  WriteBytes(dir / "nomark.d64", noMark);
  RunResult r = RunTool("imgview", {dir / "short.d64"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: neither c1541 nor c1571 image [size]\n" + kUsageLine);
  EXPECT_EQ(r.out, "");
  r = RunTool("imgview", {dir / "nomark.d64"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: neither c1541 nor c1571 image [BAM]\n" + kUsageLine);
  EXPECT_EQ(r.out, "");
}

TEST_F(ImgviewTest, ZeroFollowsTheLinkFromTheHeaderBlockOn) {
  RunResult r = View("0\n0\n0 junk\n0\n0\n");
  EXPECT_EQ(r.exitCode, 0);
  std::string illegal = "ERROR: illegal track and sector 0 119\n";
  EXPECT_EQ(r.out, image + " [1541 mode]\n" + kPrompt + "0\n" + Dump({18, 0}) + kPrompt + "0\n" +
                       Dump({18, 1}) + kPrompt + "0 junk\n" + Dump({18, 4}) + kPrompt + "0\n" +
                       illegal + kPrompt + "0\n" + illegal + kPrompt +
                       "\n");  // the end of input ends the prompt's line
}

TEST_F(ImgviewTest, TracksAndSectorsAsTyped) {
  RunResult r = View(
      "17 20\n18 19\n36 0\n274 1\n18 256\n1000 0\n32768 0\n18 -1\n\n18\n18 4\n"
      "  17   20   extra\nx\n18 99999\n-5\n18 0\n");
  EXPECT_EQ(r.exitCode, 0);
  const std::string outOfRange = "ERROR: number out of range\n";
  EXPECT_EQ(r.out, image + " [1541 mode]\n" + kPrompt + "17 20\n" + Dump({17, 20}) + kPrompt +
                       "18 19\nERROR: illegal track and sector 18 19\n" + kPrompt +
                       "36 0\nERROR: illegal track and sector 36 0\n" + kPrompt + "274 1\n" +
                       outOfRange + kPrompt + "18 256\n" + outOfRange + kPrompt + "1000 0\n" +
                       outOfRange + kPrompt + "32768 0\n" + outOfRange + kPrompt + "18 -1\n" +
                       outOfRange + kPrompt + "\n" +  // an empty line asks again
                       kPrompt + "18\n" +             // and so does a track alone
                       kPrompt + "18 4\n" + Dump({18, 4}) + kPrompt + "  17   20   extra\n" +
                       Dump({17, 20}) + kPrompt + "x\nERROR: number expected\n" + kPrompt +
                       "18 99999\n" + outOfRange + kPrompt + "-5\n");
}

TEST_F(ImgviewTest, SecondSideOfA1571) {
  DiskBuilder d71(true);
  d71.Block({36, 0})[7] = 0x36;
  d71.Block({70, 16})[9] = 0x70;
  std::string path = d71.Write(dir / "big.d64");
  RunResult r = Dialogue({path}, "36 0\n70 16\n70 17\n71 0\n");
  EXPECT_EQ(r.exitCode, 0);
  auto dump = [&](Ts ts) {
    auto b = d71.Block(ts);
    return HexDumpText(std::span<const uint8_t>(b.data(), b.size()), 0);
  };
  EXPECT_EQ(r.out, path + " [1571 mode]\n" + kPrompt + "36 0\n" + dump({36, 0}) + kPrompt +
                       "70 16\n" + dump({70, 16}) + kPrompt +
                       "70 17\nERROR: illegal track and sector 70 17\n" + kPrompt +
                       "71 0\nERROR: illegal track and sector 71 0\n" + kPrompt + "\n");
}

// A 1581 image starts at its header on track 40, has 40 sectors on each of
// 80 tracks, and a block whose error byte marks a read error is reported
// like a sector that is not there; so is a link into it.
TEST_F(ImgviewTest, A1581ImageWithErrorBytes) {
  DiskBuilder d81(Drive::k1581);
  d81.Block({80, 39})[7] = 0x80;
  d81.SetLink({40, 3}, {1, 39});
  d81.ErrorByte({1, 39}, 5).ErrorByte({2, 0}, 0);
  std::string path = d81.Write(dir / "work.d81");
  RunResult r = Dialogue({path}, "0\n0\n0\n0\n80 39\n81 0\n1 40\n2 0\n");
  EXPECT_EQ(r.exitCode, 0);
  Bytes built = d81.Build();
  auto dump = [&](Ts ts) {
    auto at = static_cast<std::size_t>(DiskBuilder::BlockIndex(Drive::k1581, ts)) * 256;
    return HexDumpText(std::span<const uint8_t>(built.data() + at, 256), 0);
  };
  EXPECT_EQ(r.out, path + " [1581 mode]\n" + kPrompt + "0\n" + dump({40, 0}) + kPrompt + "0\n" +
                       dump({40, 3}) + kPrompt + "0\nERROR: bad block 1 39 [5]\n" + kPrompt +
                       "0\nERROR: bad block 1 39 [5]\n" + kPrompt + "80 39\n" + dump({80, 39}) +
                       kPrompt + "81 0\nERROR: illegal track and sector 81 0\n" + kPrompt +
                       "1 40\nERROR: illegal track and sector 1 40\n" + kPrompt + "2 0\n" +
                       dump({2, 0}) + kPrompt + "\n");
}

TEST_F(ImgviewTest, FortyTracksAndAProtectedHeader) {
  DiskBuilder d40(Drive::k1541Forty);
  d40.Block({40, 16})[3] = 0x40;
  auto h = d40.Block({18, 0});
  h[2] = 0x48;  // the marks of a soft write-protected disk
  h[165] = '1';
  h[166] = 'H';
  std::string path = d40.Write(dir / "forty.d64");
  RunResult r = Dialogue({path}, "40 16\n41 0\n36 17\n");
  EXPECT_EQ(r.exitCode, 0);
  auto b = d40.Block({40, 16});
  EXPECT_EQ(r.out, path + " [1541 mode]\n" + kPrompt + "40 16\n" +
                       HexDumpText(std::span<const uint8_t>(b.data(), b.size()), 0) + kPrompt +
                       "41 0\nERROR: illegal track and sector 41 0\n" + kPrompt +
                       "36 17\nERROR: illegal track and sector 36 17\n" + kPrompt + "\n");
}

TEST_F(ImgviewTest, ReadOnlyImageIsMarked) {
  // Root may write to any file, so the viewer runs as an ordinary user, on
  // a copy of the image in a folder that user can enter.
  TempDir open(TempDir::Access::Everyone);
  std::string shared = open / "work.d64";
  WriteBytes(shared, ReadBytes(image));
  ASSERT_EQ(chmod(shared.c_str(), 0444), 0);
  RunResult r = Dialogue({shared}, "-1\n", {.asNobody = true});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, shared + " [1541 mode] RO\n" + kPrompt + "-1\n");
}

TEST_F(ImgviewTest, DialogueOnATerminal) {
  PtySession s(ToolPath("imgview"), {image});
  ASSERT_TRUE(s.WaitFor(image + " [1541 mode]\n" + kPrompt));
  s.Send("17 20\r");
  ASSERT_TRUE(s.WaitFor("17 20\n" + Dump({17, 20}) + kPrompt)) << s.Screen();
  s.Send("0\r");
  ASSERT_TRUE(s.WaitFor(kPrompt)) << s.Screen();
  s.Send("-1\r");
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_EQ(s.Screen(), image + " [1541 mode]\n" + kPrompt + "17 20\n" + Dump({17, 20}) + kPrompt +
                            "0\n" + "ERROR: illegal track and sector 0 0\n" + kPrompt + "-1\n");
  // Ctrl-D at the prompt ends the input, and with it the dialogue.
  PtySession eof(ToolPath("imgview"), {image});
  ASSERT_TRUE(eof.WaitFor(kPrompt));
  eof.Send("\x04");
  EXPECT_EQ(eof.Wait(), 0);
  EXPECT_EQ(eof.Screen(), image + " [1541 mode]\n" + kPrompt + "\n")
      << "the prompt's line is ended";
}

// The numbers on a terminal: refused out of range, asked again after an
// empty line or a track alone; after Ctrl-Z and fg the prompt is back.
TEST_F(ImgviewTest, NumbersAndStopsOnATerminal) {
  PtySession s(ToolPath("imgview"), {image}, {.jobControl = true});
  ASSERT_TRUE(s.WaitFor(image + " [1541 mode]\n" + kPrompt));
  s.Send("274 1\r");
  ASSERT_TRUE(s.WaitFor("274 1\nERROR: number out of range\n" + kPrompt)) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitFor("\n" + kPrompt)) << s.Screen();
  s.Send("18\r");
  ASSERT_TRUE(s.WaitFor("18\n" + kPrompt)) << s.Screen();
  s.Send("17\x1a");  // Ctrl-Z while typing: the terminal drops the 17
  ASSERT_TRUE(s.WaitStopped()) << s.Screen();
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitFor(kPrompt)) << "the prompt again after the continue: " << s.Screen();
  s.Send("17 20\r");
  ASSERT_TRUE(s.WaitFor("17 20\n" + Dump({17, 20}) + kPrompt)) << s.Screen();
  s.Send("-1\r");
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_TRUE(s.LineModeWithEcho());
}

}  // namespace
}  // namespace geos::test
