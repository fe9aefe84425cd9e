// Where a run's messages go, as a person and a script meet them: the
// diagnostics on standard error, the report and the data on standard
// output. On a terminal that shows both they come in the order they were
// written, a line left open is ended first, and each stream has the
// character set of the place it goes to. A standard error that fails or is
// closed costs the run nothing else.
#include <gtest/gtest.h>

#include "tests/support/bitmap_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// "chainout MISSING 0 > out.bin" on a terminal: the message shows, the data
// file stays empty; "chainlen missing.cvt > /dev/null" still shows it.
TEST(StreamsTest, MessagesShowOnTheTerminalAndNeverInTheData) {
  TempDir dir;
  PtySession chainout(ToolPath("chainout"), {"MISSING", "0"},
                      {.cwd = dir.path(), .stdoutPath = dir / "out.bin"});
  EXPECT_EQ(chainout.Wait(), 2);
  EXPECT_EQ(chainout.Screen(),
            "FATAL: unable to open file\nCHAINOUT [/?] filename number [options]\n");
  EXPECT_EQ(ReadFile(dir / "out.bin"), "");
  PtySession chainlen(ToolPath("chainlen"), {"missing.cvt"},
                      {.cwd = dir.path(), .stdoutPath = "/dev/null"});
  EXPECT_EQ(chainlen.Wait(), 2);
  EXPECT_EQ(chainlen.Screen(), "FATAL: unable to open file\nCHAINLEN [/?] filename\n");
}

// GRAFOUT's progress line is open when the picture turns out to have no
// width: where both streams meet, the line is ended before the FATAL line;
// where they part, the report keeps its bytes as written.
TEST(StreamsTest, AnOpenLineIsEndedWhereBothStreamsMeet) {
  TempDir dir;
  CvtBuilder()
      .Seq()
      .Class("Photo Scrap V1.0")
      .Name("MY PHOTO")
      .Chain(0, BitmapBuilder(0, 8).Build())
      .Write(dir / "zero.cvt");
  const std::vector<std::string> args{"zero", "/Q2", "/F"};
  PtySession both(ToolPath("grafout"), args, {.cwd = dir.path()});
  EXPECT_EQ(both.Wait(), 2);
  EXPECT_EQ(both.Screen(), "MY PHOTO \nFATAL: no width for pcx file\n");

  PtySession apart(ToolPath("grafout"), args,
                   {.cwd = dir.path(), .stdoutPath = dir / "report.txt"});
  EXPECT_EQ(apart.Wait(), 2);
  EXPECT_EQ(apart.Screen(), "FATAL: no width for pcx file\n");
  EXPECT_EQ(ReadFile(dir / "report.txt"), "MY PHOTO ");

  RunResult piped = RunTool("grafout", args, {.cwd = dir.path(), .stderrToStdout = true});
  EXPECT_EQ(piped.exitCode, 2);
  EXPECT_EQ(piped.out, "MY PHOTO \nFATAL: no width for pcx file\n");
  RunResult separate = RunTool("grafout", args, {.cwd = dir.path()});
  EXPECT_EQ(separate.out, "MY PHOTO ");
  EXPECT_EQ(separate.err, "FATAL: no width for pcx file\n");
}

// A host name in a diagnostic is shown as its bytes are on standard error
// too: "Grüße" is UTF-8 already and is not converted again on a UTF-8
// terminal, nor changed in a pipe. (Which set standard error gets is shown
// by DISPATCH /J, which hands its own sets to its commands.)
TEST(StreamsTest, HostNamesInDiagnosticsAreShownAsTheirBytes) {
  TempDir dir;
  CvtBuilder()
      .Seq()
      .Class("Photo Scrap V1.0")
      .Name("MY PHOTO")
      .Chain(0, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8)).Build())
      .Write(dir / "pic.cvt");
  const std::string name =
      "nodir/Gr\xC3\xBC\xC3\x9F"
      "e";
  const std::string message = "FATAL: unable to create file " + name + ".PCX\n";
  PtySession terminal(
      ToolPath("grafout"), {"pic", name, "/Q"},
      {.cwd = dir.path(), .stdoutPath = dir / "report.txt", .env = {{"LC_ALL", "C.UTF-8"}}});
  EXPECT_EQ(terminal.Wait(), 2);
  EXPECT_EQ(terminal.Screen(), message);
  RunResult piped = RunTool("grafout", {"pic", name, "/Q"}, {.cwd = dir.path()});
  EXPECT_EQ(piped.exitCode, 2);
  EXPECT_EQ(piped.err, message);
}

// Runs YANK with its standard error closed (the shell's "2>&-").
RunResult YankWithoutStandardError(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> shellArgs{"-c", "exec \"$0\" \"$@\" 2>&-", ToolPath("yank")};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, {.cwd = cwd});
}

// A diagnostic that cannot be written is lost, and only it: the files, the
// report and the exit code are those of a run whose messages were read.
TEST(StreamsTest, AFailingStandardErrorCostsTheRunNothingElse) {
  TempDir images;
  DiskBuilder b;
  Slot bad = b.AddPlain("BAD", 0x81, Pattern(300, 2));
  b.AddPlain("AFTER", 0x81, Pattern(7));
  b.Block(b.ChainOf({b.Entry(bad)[1], b.Entry(bad)[2]}).back())[1] = 1;
  std::string image = b.Write(images / "disk.d64");

  TempDir seen;
  RunResult read = RunTool("yank", {image}, {.cwd = seen.path()});
  ASSERT_EQ(read.exitCode, 0);
  ASSERT_EQ(read.err, "ERROR: sector used byte counter wrong\n");
  ASSERT_EQ(seen.Files(), (std::vector<std::string>{"AFTER.SEQ", "BAD.SEQ.PART"}));
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "2>&-" : "2>/dev/full");
    TempDir work;
    RunResult r = closed
                      ? YankWithoutStandardError({image}, work.path())
                      : RunTool("yank", {image}, {.cwd = work.path(), .stderrPath = "/dev/full"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, read.out);
    EXPECT_EQ(work.Files(), seen.Files());
    for (const std::string& name : seen.Files()) {
      EXPECT_EQ(ReadBytes(work / name), ReadBytes(seen / name)) << name;
    }
  }
  // A fatal run stays one.
  RunResult fatal = RunTool("yank", {"MISSING"}, {.cwd = seen.path(), .stderrPath = "/dev/full"});
  EXPECT_EQ(fatal.exitCode, 2);
  EXPECT_EQ(fatal.out, "");
}

}  // namespace
}  // namespace geos::test
