// DISPATCH /J as a user runs it: the files' commands side by side, the
// report and the written files as a run one at a time gives them; a
// hanging command, Ctrl-C and the configurations /J refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "tests/support/bitmap_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

namespace fs = std::filesystem;

const std::string kUsageLine = "DISPATCH [/?] filename [batch] [options]";

std::string SearchPath() { return ToolPath("") + ":" + std::getenv("PATH"); }

void Script(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

CvtBuilder File(uint8_t type, const std::string& cls) {
  return CvtBuilder().GeosType(type).Class(cls);
}

// Every kind the default configuration knows, a damaged one, one it sends
// to PEEKHEAD and one that is no converted file.
void WriteCollection(const TempDir& dir) {
  File(7, "Paint Image V1.1")
      .Chain(0, PaintStripBytes())
      .Chain(1, PaintStripBytes(3))
      .Write(dir / "PAINT.CVT");
  File(7, "Paint Image V1.1").Chain(0, Bytes{0x01, 0x02}).Write(dir / "BROKEN.CVT");
  File(7, "Photo Scrap V1.0")
      .Seq()
      .Chain(0, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build())
      .Write(dir / "SCRAP.CVT");
  File(7, "photo album V1.0")
      .Chain(0, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build())
      .Chain(1, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8, 5)).Build())
      .Write(dir / "ALBUM.CVT");
  CvtBuilder letter = WriteImageFile("2.1").Name("Letter").GeosType(7);
  letter.Chain(0, PageBuilder().Text("Dear friend").Paragraph().Picture(2, 16, 64).Build());
  letter.Chain(64, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build());
  letter.Write(dir / "LETTER.CVT");
  TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("Hello"))).Write(dir / "TEXT.CVT");
  TextAlbumFile()
      .Chain(0, EncodeTextScrap(BytesOf("One")))
      .Chain(1, EncodeTextScrap(BytesOf("Two")))
      .Write(dir / "PHRASES.CVT");
  NotesFile().Chain(0, EncodeTextScrap(BytesOf("Milk"))).Write(dir / "NOTES.CVT");
  FontBuilder().Size(6, 4).Write(dir / "FONT.CVT");
  File(6, "geoCalc V1.0").Write(dir / "CALC.CVT");
  // PROSOUT refuses the version: the fallback entry converts its pictures.
  CvtBuilder future = WriteImageFile("2.1").Class("Write Image V9.9").GeosType(7);
  future.Chain(0, PageBuilder().Text("Later").Build()).Write(dir / "FUTURE.CVT");
  WriteFile(dir / "JUNK.CVT", "not a converted file");
}

std::map<std::string, std::string> Contents(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Files()) files[name] = ReadFile(dir / name);
  return files;
}

// The default configuration, the real converters: every count of /J gives
// the files and the report of a run without it.
TEST(DispatchJobs, SameFilesAndReportAsOneAtATime) {
  TempDir sequential;
  WriteCollection(sequential);
  RunResult expected =
      RunTool("dispatch", {"*"}, {.cwd = sequential.path(), .env = {{"PATH", SearchPath()}}});
  ASSERT_EQ(expected.exitCode, 0) << expected.out;
  // The converters' diagnostics on standard error: PROSOUT refuses the
  // version, the fallback's GRAFOUT finds no picture, PEEKHEAD shows it.
  ASSERT_EQ(expected.err, "FATAL: unsupported text version\nFATAL: not a graphic file\n");
  RunResult together =
      RunTool("dispatch", {"*"},
              {.cwd = sequential.path(), .stderrToStdout = true, .env = {{"PATH", SearchPath()}}});
  ASSERT_NE(together.out.find("*** FUTURE.CVT ***\nFATAL: unsupported text version\n"
                              "FATAL: not a graphic file\n\n"),
            std::string::npos)
      << together.out;
  ASSERT_TRUE(fs::exists(sequential / "LETTER.TXT")) << expected.out;
  ASSERT_TRUE(fs::exists(sequential / "ALBUM.P01")) << expected.out;
  for (std::string option : {"/J1", "/J4", "/J", "-vj3"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    WriteCollection(dir);
    RunResult r =
        RunTool("dispatch", {"*", option}, {.cwd = dir.path(), .env = {{"PATH", SearchPath()}}});
    EXPECT_EQ(r.exitCode, 0);
    if (option == "-vj3") {
      RunResult verbose = RunTool("dispatch", {"*", "/V"},
                                  {.cwd = sequential.path(), .env = {{"PATH", SearchPath()}}});
      EXPECT_EQ(r.out, verbose.out);
    } else {
      EXPECT_EQ(r.out, expected.out);
    }
    EXPECT_EQ(r.err, expected.err);
    EXPECT_EQ(Contents(dir), Contents(sequential));
    if (option == "/J4") {
      // One place for both streams: each file's lines interleaved as they came.
      TempDir again;
      WriteCollection(again);
      RunResult merged =
          RunTool("dispatch", {"*", option},
                  {.cwd = again.path(), .stderrToStdout = true, .env = {{"PATH", SearchPath()}}});
      EXPECT_EQ(merged.exitCode, 0);
      EXPECT_EQ(merged.out, together.out);
    }
  }
}

class JobsTest : public ::testing::Test {
 protected:
  void Config(const std::string& text) { WriteFile(dir / "dispatch.CFG", text); }
  RunResult Run(const std::vector<std::string>& args) {
    return RunTool("dispatch", args, {.cwd = dir.path(), .env = {{"PATH", SearchPath()}}});
  }
  void Files(const std::vector<std::string>& names) {
    for (const std::string& name : names) File(7, "geoPaint V1.0").Write(dir / name);
  }
  // DISPATCH /J3 on the terminal over the files, each command recording its
  // process in NAME.pid and sleeping; back when the first three sleep.
  std::unique_ptr<PtySession> StartSleepers(const std::vector<std::string>& names) {
    Script(dir / "sleeper", "echo $$ > \"$1.pid\"\nexec sleep 30\n");
    Config("* \"\" ./sleeper %F\n");
    Files(names);
    auto session = std::make_unique<PtySession>(
        ToolPath("dispatch"), std::vector<std::string>{"*", "/J3"}, PtyOptions{.cwd = dir.path()});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(fs::exists(dir / "A.CVT.pid") && fs::exists(dir / "B.CVT.pid") &&
             fs::exists(dir / "C.CVT.pid"))) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the first three never ran: " << session->Screen();
        return nullptr;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // from echo to exec
    return session;
  }
  TempDir dir;
};

// The commands of one file keep their order and fallback; each file's lines
// stay together, behind the lines of the files found before it.
TEST_F(JobsTest, FallbackAndOrderUnderRandomDelays) {
  // Sleeps up to 9 ms, a different time each call, then says who it is on
  // both streams and ends with the code given.
  Script(dir / "step",
         "n=$(od -An -N1 -tu1 /dev/urandom)\n"
         "sleep 0.00$(( n % 10 ))\n"
         "echo \"$1 $3\"\necho \"$1 $3 err\" >&2\nexit $2\n");
  Config(
      "DOC \"geoPaint\" ./step first 0 %F; ./step fails 1 %F; ./step never 0 %F\n"
      "* \"geo\" ./step fallback 0 %F; ./step second 0 %F\n"
      "* \"\" ./step never 0 %F\n");
  std::vector<std::string> names;
  for (int i = 0; i < 16; ++i) names.push_back("F" + std::to_string(10 + i) + ".CVT");
  Files(names);
  WriteFile(dir / "SHORT.CVT", "x");
  RunResult one = Run({"*"});
  ASSERT_EQ(one.exitCode, 0);
  std::string expected =
      "*** F10.CVT ***\nfirst F10.CVT\nfirst F10.CVT err\nfails F10.CVT\n"
      "fails F10.CVT err\nfallback F10.CVT\nfallback F10.CVT err\n"
      "second F10.CVT\nsecond F10.CVT err\n";
  // Without a terminal the test's two streams are different pipes: the
  // report and the error lines come back each on its own, in file order.
  RunResult r = Run({"*", "/J8"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, one.out);
  EXPECT_EQ(r.err, one.err);
  EXPECT_EQ(r.out.find("*** F10.CVT ***\nfirst F10.CVT\nfails F10.CVT\nfallback F10.CVT\nsecond "
                       "F10.CVT\n*** F11.CVT"),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("*** SHORT.CVT ***\nnot a formatted GEOS file V1.0\n"), std::string::npos);
  EXPECT_EQ(r.out.find("never"), std::string::npos);
  // One file for both: each command's lines as it wrote them.
  std::string both = dir / "both.txt";
  RunResult merged = RunProgram(
      "/bin/sh", {"-c", ToolPath("dispatch") + " '*' /J6 > both.txt 2>&1"}, {.cwd = dir.path()});
  EXPECT_EQ(merged.exitCode, 0);
  EXPECT_EQ(ReadFile(both).find(expected), 0u) << ReadFile(both);
  RunResult oneMerged = RunProgram("/bin/sh", {"-c", ToolPath("dispatch") + " '*' > both.txt 2>&1"},
                                   {.cwd = dir.path()});
  EXPECT_EQ(oneMerged.exitCode, 0);
  std::string sequentialBoth = ReadFile(both);
  RunProgram("/bin/sh", {"-c", ToolPath("dispatch") + " '*' /J6 > both.txt 2>&1"},
             {.cwd = dir.path()});
  EXPECT_EQ(ReadFile(both), sequentialBoth);
}

// A command that hangs holds back the report of the files after it, not
// their commands: here the last file's command is what lets it go on.
TEST_F(JobsTest, HangingCommandDoesNotStopTheOthers) {
  Script(
      dir / "hang",
      "i=0\nwhile [ ! -e STOP ]; do\n  i=$((i+1)); [ $i -gt 400 ] && { echo timed out; exit 1; }\n"
      "  sleep 0.05\ndone\necho released\n");
  Script(dir / "work", "echo \"done $1\" > \"$1.done\"\necho \"worked $1\"\n");
  Script(dir / "release",
         "while [ ! -e B.CVT.done ]; do sleep 0.02; done\ntouch STOP\necho releaser\n");
  Config("* \"hang\" ./hang\n* \"work\" ./work %F\n* \"release\" ./release\n");
  File(7, "hang").Write(dir / "A.CVT");
  File(7, "work").Write(dir / "B.CVT");
  File(7, "release").Write(dir / "C.CVT");
  RunResult r = Run({"*", "/J3"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "*** A.CVT ***\nreleased\n*** B.CVT ***\nworked B.CVT\n*** C.CVT ***\nreleaser\n");
}

// Ctrl-C on the terminal stops every running command; the terminal is as
// it was, and DISPATCH ends by the signal.
TEST_F(JobsTest, CtrlCStopsEveryCommand) {
  std::unique_ptr<PtySession> session = StartSleepers({"A.CVT", "B.CVT", "C.CVT"});
  ASSERT_TRUE(session);
  auto sent = std::chrono::steady_clock::now();
  session->Send("\x03");
  EXPECT_EQ(session->Wait(20000), 128 + SIGINT) << session->Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
  EXPECT_TRUE(session->LineModeWithEcho());
  for (std::string name : {"A", "B", "C"}) {
    pid_t pid = std::stoi(ReadFile(dir / (name + ".CVT.pid")));
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
      gone = ::kill(pid, 0) != 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone) << name;
  }
}

// Files that wait for their turn while Ctrl-C comes are not started
// after it: their commands never run.
TEST_F(JobsTest, CtrlCStartsNoFileThatWaits) {
  std::unique_ptr<PtySession> session =
      StartSleepers({"A.CVT", "B.CVT", "C.CVT", "D.CVT", "E.CVT", "F.CVT", "G.CVT"});
  ASSERT_TRUE(session);
  session->Send("\x03");
  EXPECT_EQ(session->Wait(20000), 128 + SIGINT) << session->Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (std::string name : {"D", "E", "F", "G"})
    EXPECT_FALSE(fs::exists(dir / (name + ".CVT.pid"))) << name;
}

// On a UTF-8 terminal the converters' text comes out as they would show
// it there themselves, though they write into pipes; the commands cannot
// reach the terminal.
TEST_F(JobsTest, TerminalCharsetHandedDown) {
  Script(dir / "where",
         "echo \"charset $GEOS_STDOUT_CHARSET $GEOS_STDERR_CHARSET\"\n"
         "if (exec 3</dev/tty) 2>/dev/null; then echo has tty; else echo no tty; fi\n");
  Config("* \"where\" ./where\n* \"\" peekhead %F\n");
  File(7, "where").Write(dir / "A.CVT");
  File(6, "geoCalc V1.0").Info(3, {0xFF, 0xF0, 0x00, 0xF0, 0x0F, 0x00}).Write(dir / "B.CVT");
  std::vector<std::pair<std::string, std::string>> env = {
      {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"PATH", SearchPath()}};
  PtySession alone(ToolPath("peekhead"), {"B.CVT"}, {.cwd = dir.path(), .env = env});
  ASSERT_EQ(alone.Wait(), 0);
  std::string peek = alone.Screen();
  ASSERT_NE(peek.find("\xe2"), std::string::npos) << "UTF-8 block characters: " << peek;
  PtySession session(ToolPath("dispatch"), {"*", "/J2"}, {.cwd = dir.path(), .env = env});
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(session.Screen(), "*** A.CVT ***\ncharset utf-8 utf-8\nno tty\n*** B.CVT ***\n" + peek);
  EXPECT_TRUE(session.LineModeWithEcho());
  // Into a pipe: code page 437, as DISPATCH's own text.
  RunResult r = Run({"A", "/J"});
  EXPECT_EQ(r.out, "*** A.CVT ***\ncharset cp437 cp437\nno tty\n");
  // The report into a file, the diagnostics on the terminal: each its own set.
  PtySession split(ToolPath("dispatch"), {"A", "/J2"},
                   {.cwd = dir.path(), .stdoutPath = dir / "report", .env = env});
  EXPECT_EQ(split.Wait(), 0);
  EXPECT_EQ(ReadFile(dir / "report"), "*** A.CVT ***\ncharset cp437 utf-8\nno tty\n");
}

TEST_F(JobsTest, RefusedConfigurationsAndBatchFiles) {
  struct Case {
    std::string config;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"* \"\" peekhead %F\n", {"*", "out", "/J"}, "no batch file with /J"},
      {"* \"\" peekhead %F\n", {"*", "out.sh", "/J2"}, "no batch file with /J"},
      {"* \"Paint\" grafout %F /F\n* \"\" peekhead %F\n",
       {"*", "/J"},
       "no /J for a command on the screen or terminal: grafout %F /F"},
      {"* \"\" peekhead %F; yank %B\n",
       {"*", "/J"},
       "no /J for a command on the screen or terminal: yank %B"},
      {"* \"\" peekhead %F\n", {"*", "/J0"}, "unknown option /J0"},
      {"* \"\" peekhead %F\n", {"*", "/V2"}, "unknown option /V2"},
  };
  Files({"A.CVT"});
  for (const Case& c : cases) {
    Config(c.config);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n" + kUsageLine + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "out.BAT"));
    EXPECT_FALSE(fs::exists(dir / "out.sh"));
  }
  // The same configurations without /J: the screen's commands run as before.
  Config("* \"\" grafout %F /Q; peekhead %F\n");
  EXPECT_EQ(Run({"*", "/J"}).exitCode, 0);
}

}  // namespace
}  // namespace geos::test
