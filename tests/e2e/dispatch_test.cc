// DISPATCH as a user runs it: converted files found by a pattern, the
// configuration file beside them or beside the program, real child
// processes whose exit codes pick the next entry, batch files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

namespace fs = std::filesystem;

const std::string kUsageLine = "DISPATCH [/?] filename [batch] [options]";

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Notes its first argument and the converted file (third) in log and
    // ends with the code given as second argument.
    WriteFile(dir / "step", "#!/bin/sh\necho \"$1 $3\" >> log\nexit $2\n");
    ASSERT_EQ(::chmod((dir / "step").c_str(), 0755), 0);
  }
  void Config(const std::string& text) { WriteFile(dir / "dispatch.CFG", text); }
  // ./args shows its arguments, each in [], on one line.
  void WriteArgs() {
    WriteFile(dir / "args", "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done\necho\n");
    ASSERT_EQ(::chmod((dir / "args").c_str(), 0755), 0);
  }
  RunResult Run(const std::vector<std::string>& args) {
    return RunTool("dispatch", args, {.cwd = dir.path()});
  }
  std::string Log() { return fs::exists(dir / "log") ? ReadFile(dir / "log") : ""; }
  static CvtBuilder File(uint8_t type, const std::string& cls) {
    return CvtBuilder().GeosType(type).Class(cls);
  }
  TempDir dir;
};

// The screen itself is checked in the baseline suite.
TEST_F(DispatchTest, UsageScreen) {
  RunResult r = Run({"/V"});
  EXPECT_EQ(r.exitCode, 1) << "options alone: no pattern";
  EXPECT_EQ(r.out, Run({"/?"}).out);
}

TEST_F(DispatchTest, CommandLineFaults) {
  Config("* \"\" ./step A 0 %F\n");
  RunResult r = Run({"a", "b", "c"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: too many arguments\n" + kUsageLine + "\n");
  EXPECT_EQ(r.out, "");
  r = Run({"a", "/VQ"});
  EXPECT_EQ(r.err, "FATAL: unknown option /VQ\n" + kUsageLine + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Log(), "");
}

TEST_F(DispatchTest, FallbackOrderFollowsTheExitCodes) {
  Config(
      "# special converters first, general ones after\n"
      "DOC \"geoPaint\" ./step paint1 0 %F; ./step paint2 1 %F; ./step never 0\n"
      "DOC \"geo\" ./step geo 0 %F\n"
      "APPL \"geoPaint\" ./step wrongtype 0 %F\n"
      "* \"\" ./step any 7 %F\n"
      "* \"\" ./step last 0 %F\n");
  File(7, "geoPaint V1.0").Write(dir / "A.CVT");
  File(7, "geoWrite V2.0").Write(dir / "B.CVT");
  File(4, "System").Write(dir / "C.CVT");
  RunResult r = Run({"*"});
  EXPECT_EQ(r.exitCode, 0) << "the converters' codes do not reach DISPATCH's own";
  EXPECT_EQ(r.out, "*** A.CVT ***\n*** B.CVT ***\n*** C.CVT ***\n");
  EXPECT_EQ(Log(),
            "paint1 A.CVT\npaint2 A.CVT\ngeo A.CVT\n"
            "geo B.CVT\n"
            "any C.CVT\nlast C.CVT\n");
}

TEST_F(DispatchTest, EmptyCommandListStopsTheFallback) {
  Config("* \"Photo\" ./step photo 4 %F\n* \"Photo Scrap\"\n* \"\" ./step never 0\n");
  File(7, "Photo Scrap V1.0").Write(dir / "S.CVT");
  File(7, "Photo Album").Write(dir / "T.CVT");
  Config("* \"Photo Scrap\"\n* \"Photo\" ./step photo 4 %F\n* \"\" ./step any 0 %F\n");
  RunResult r = Run({"*.cvt"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "*** S.CVT ***\nno converter for S.CVT defined\n*** T.CVT ***\n");
  EXPECT_EQ(Log(), "photo T.CVT\nany T.CVT\n");
  std::filesystem::remove(dir / "log");
  Config("* \"Photo\" ./step photo 4 %F\n* \"Photo Scrap\"\n* \"\" ./step never 0\n");
  r = Run({"S"});
  EXPECT_EQ(r.out, "*** S.CVT ***\n");
  EXPECT_EQ(Log(), "photo S.CVT\n") << "the fallback ends at the entry without commands";
}

TEST_F(DispatchTest, FilesThatFailTheirChecksAreSkipped) {
  Config("* \"\" ./step ok 0 %F\n");
  Bytes good = File(7, "geoPaint").Build();
  WriteBytes(dir / "a_short.cvt", Bytes(good.begin(), good.begin() + 100));
  WriteBytes(dir / "b_300.cvt", Bytes(good.begin(), good.begin() + 300));
  WriteFile(dir / "c_text.cvt", std::string(2000, 'x'));
  CvtBuilder().Signature("prg formatted GEOS file V1.0").Write(dir / "d_case.cvt");
  CvtBuilder().Seq().Signature("SEQ formatted GEOS file V1.0").Write(dir / "e_seq.cvt");
  fs::create_directory(dir / "f_dir.cvt");
  RunResult r = Run({"*.*"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "*** a_short.cvt ***\nnot a formatted GEOS file V1.0\n"
            "*** b_300.cvt ***\nfile too short\n"
            "*** c_text.cvt ***\nnot a formatted GEOS file V1.0\n"
            "*** d_case.cvt ***\nnot a formatted GEOS file V1.0\n"
            "*** dispatch.CFG ***\nnot a formatted GEOS file V1.0\n"
            "*** e_seq.cvt ***\n"
            "*** step ***\nnot a formatted GEOS file V1.0\n");
  EXPECT_EQ(Log(), "ok e_seq.cvt\n");
}

TEST_F(DispatchTest, PatternsAndDirectories) {
  Config("* \"\" ./step %N 0 %F\n");
  fs::create_directory(dir / "sub");
  File(7, "x").Write(dir / "sub/Paint.cvt");
  File(7, "x").Write(dir / "sub/PAINT2.CVT");
  File(7, "x").Write(dir / "sub/other.cvt");
  RunResult r = Run({"sub/paint"});  // ".CVT" added, found ignoring case
  EXPECT_EQ(r.out, "*** sub/Paint.cvt ***\n");
  r = Run({"sub/PAINT?"});
  EXPECT_EQ(r.out, "*** sub/PAINT2.CVT ***\n*** sub/Paint.cvt ***\n");
  EXPECT_EQ(Log(), "Paint.cvt sub/Paint.cvt\nPAINT2.CVT sub/PAINT2.CVT\nPaint.cvt sub/Paint.cvt\n");
  r = Run({dir / "sub/o*"});  // an absolute path is a file name, not an option
  EXPECT_EQ(r.out, "*** " + dir / "sub/other.cvt ***\n");
  r = Run({"nothing*"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: no file found\n");
  EXPECT_EQ(r.out, "");
  r = Run({"missing/*"});
  EXPECT_EQ(r.err, "FATAL: no file found\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(DispatchTest, VerboseShowsEachCommandBeforeItsOutput) {
  Config("* \"\" echo converting %B; exit 3\n* \"\" echo fallback %N\n");
  File(7, "x").Write(dir / "A.CVT");
  RunResult r = Run({"A", "/v"});
  EXPECT_EQ(r.out,
            "*** A.CVT ***\necho converting A\nconverting A\nexit 3\necho fallback A.CVT\n"
            "fallback A.CVT\n");
  r = Run({"A"});
  EXPECT_EQ(r.out, "*** A.CVT ***\nconverting A\nfallback A.CVT\n");
}

// Control characters of file names reach neither the report nor the
// verbose lines; the command gets the name as it is.
TEST_F(DispatchTest, VerboseLinesShowControlCharactersAsQuestionMarks) {
  WriteFile(dir / "note", "#!/bin/sh\nprintf '%s|' \"$1\" >> log\n");
  ASSERT_EQ(::chmod((dir / "note").c_str(), 0755), 0);
  Config("* \"\" ./note %F\n");
  struct Case {
    std::string name;
    std::string shown;  // the quoted name as the verbose line shows it
  };
  const Case cases[] = {
      {"A\x1b[31mX.CVT", "'A?[31mX.CVT'"},
      {"B\nC.CVT", "'B?C.CVT'"},
      {"D\x7f\x01.CVT", "'D??.CVT'"},
  };
  std::string expectedOut, expectedLog;
  for (const Case& c : cases) {
    File(7, "x").Write(dir / c.name);
    std::string star = c.shown.substr(1, c.shown.size() - 2);
    expectedOut += "*** " + star + " ***\n./note " + c.shown + "\n";
  }
  // The directory search gives the names in byte order.
  for (std::string name : {"A\x1b[31mX.CVT", "B\nC.CVT", "D\x7f\x01.CVT"})
    expectedLog += name + "|";
  RunResult r = Run({"*", "/V"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, expectedOut);
  EXPECT_EQ(Log(), expectedLog);
}

TEST_F(DispatchTest, GermanTableForTheClass) {
  // The class byte "[" is an A umlaut in the German table (0x8E in the
  // configuration file's code page).
  Config("* \"Bild\x8E\" ./step german 0 %F\n* \"\" ./step english 0 %F\n");
  File(7, "Bild[").Write(dir / "U.CVT");
  Run({"U", "/G"});
  Run({"U", "/G", "/E"});
  EXPECT_EQ(Log(), "german U.CVT\nenglish U.CVT\n");
}

TEST_F(DispatchTest, ConfigurationFaultsShowTheirLineAndTheUsageLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "* \"\" x\n";
  const Case cases[] = {
      {"# c\n\nAPPX \"geoPaint\" grafout %F\n", "unknown geos type at line 3"},
      {"APPL geoPaint\n", "bad class definition at line 1"},
      {"\r\nAPPL \"geoPaint\r\n", "no closing quotes at line 2"},
      {thirty, "entry array overflow"},
  };
  File(7, "x").Write(dir / "A.CVT");
  for (const Case& c : cases) {
    Config(c.text);
    RunResult r = Run({"A"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n" + kUsageLine + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(DispatchTest, FileNamesNeverChangeWhatACommandDoes) {
  Config("* \"\" ./step conv 0 %F; cat %F > /dev/null && ./step %B 0 %N\n");
  const std::vector<std::string> names = {"x; touch HACKED1.CVT",   "$(touch HACKED2).CVT",
                                          "`touch HACKED3`.CVT",    "it's & touch HACKED4.CVT",
                                          "a\"b|touch HACKED5.CVT", "new\nline; touch HACKED6.CVT"};
  for (const std::string& n : names) File(7, "x").Write(dir / n);
  RunResult r = Run({"*"});
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());  // the order of the directory search
  std::string expected;
  for (const std::string& n : sorted) {
    std::string base = n.substr(0, n.size() - 4);
    expected += "conv " + n + "\n" + base + " " + n + "\n";
  }
  EXPECT_EQ(Log(), expected);
  std::vector<std::string> files = sorted;
  for (const char* f : {"dispatch.CFG", "log", "step"}) files.push_back(f);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(dir.Files(), files) << "no command of a file name ran";
  // The batch file quotes the same names for its interpreter.
  r = Run({"x*", "conv"});
  EXPECT_EQ(
      ReadFile(dir / "conv.BAT"),
      "@ECHO=OFF\r\nECHO \"x; touch HACKED1.CVT\":\r\n./step conv 0 \"x; touch HACKED1.CVT\"\r\n"
      "IF ERRORLEVEL 1 GOTO 1-1\r\n"
      "cat \"x; touch HACKED1.CVT\" > /dev/null && ./step \"x; touch HACKED1\" 0 \"x; touch "
      "HACKED1.CVT\"\r\n"
      ":1-1\r\n");
  // A line break cannot be quoted on a batch line: that file gets no section.
  r = Run({"new*", "conv"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "*** new?line; touch HACKED6.CVT ***\nname cannot go into a batch file [line break]\n");
  EXPECT_EQ(ReadFile(dir / "conv.BAT"), "@ECHO=OFF\r\n");
}

TEST_F(DispatchTest, BatchFileForOneAndSeveralFiles) {
  Config("DOC \"geoPaint\" A %F; B %B\n* \"geo\" C %N\n* \"none\"\n");
  File(7, "geoPaint").Write(dir / "P1.CVT");
  RunResult r = Run({"P1", "one"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "*** P1.CVT ***\n");
  EXPECT_EQ(ReadFile(dir / "one.BAT"),
            "@ECHO=OFF\r\nECHO P1.CVT:\r\nA P1.CVT\r\nIF ERRORLEVEL 1 GOTO 1-1\r\nB P1\r\n"
            "IF NOT ERRORLEVEL 1 GOTO end1\r\n:1-1\r\nC P1.CVT\r\n:end1\r\n");
  EXPECT_EQ(Log(), "") << "nothing runs in batch mode";

  File(7, "geoWrite").Write(dir / "P2.CVT");
  File(7, "none").Write(dir / "P3.CVT");
  WriteFile(dir / "P4.CVT", "not converted");
  File(7, "geoPaint").Write(dir / "P5.CVT");
  WriteFile(dir / "all.bat", "old text that is replaced");
  r = Run({"P*", "all.bat"});
  EXPECT_EQ(r.out,
            "*** P1.CVT ***\n*** P2.CVT ***\n*** P3.CVT ***\nno converter for P3.CVT defined\n"
            "*** P4.CVT ***\nnot a formatted GEOS file V1.0\n*** P5.CVT ***\n");
  const std::string paint1 =
      "A P1.CVT\r\nIF ERRORLEVEL 1 GOTO 1-1\r\nB P1\r\nIF NOT ERRORLEVEL 1 GOTO end1\r\n:1-1\r\n"
      "C P1.CVT\r\n:end1\r\n";
  const std::string write2 = "C P2.CVT\r\n";
  const std::string paint3 =
      "A P5.CVT\r\nIF ERRORLEVEL 1 GOTO 3-1\r\nB P5\r\nIF NOT ERRORLEVEL 1 GOTO end3\r\n:3-1\r\n"
      "C P5.CVT\r\n:end3\r\n";
  EXPECT_EQ(ReadFile(dir / "all.bat"), "@ECHO=OFF\r\nECHO P1.CVT:\r\n" + paint1 +
                                           "ECHO P2.CVT:\r\n" + write2 + "ECHO P5.CVT:\r\n" +
                                           paint3);
  r = Run({"P*", "all.bat", "/V"});
  EXPECT_EQ(ReadFile(dir / "all.bat"), paint1 + write2 + paint3);

  r = Run({"P1", "nodir/x"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: unable to create file nodir/x.BAT\n" + kUsageLine + "\n");
  EXPECT_EQ(r.out, "");
}

// Each kind of shell syntax in a command still reaches the shell, which
// interprets it; the second entry runs when the shell refuses the line.
TEST_F(DispatchTest, ShellSyntaxStillRunsThroughTheShell) {
  WriteArgs();
  File(7, "x").Write(dir / "A.CVT");
  struct Case {
    std::string command;  // as written in the configuration file
    std::string out;
  };
  const Case cases[] = {
      {"./args a%../args b", "[a]\n[b]\n"},
      {"./args a b | tr a-z A-Z", "[A][B]\n"},
      {"./args a && ./args b", "[a]\n[b]\n"},
      {"./args a </dev/null", "[a]\n"},
      {"./args a >/dev/null", ""},
      {"./args $0 ${HOME}", "[/bin/sh][/home/geos]\n"},
      {"./args `echo b`", "[b]\n"},
      {"./args *.CVT", "[A.CVT]\n"},
      {"./args ?.CVT", "[A.CVT]\n"},
      {"./args [A].CVT", "[A.CVT]\n"},
      {"./args ~/x", "[/home/geos/x]\n"},
      {"./args (a", "[fallback]\n"},
      {"./args a)", "[fallback]\n"},
      {"./args a #b", "[a]\n"},
      {"./args a\\b", "[ab]\n"},
      {"./args 'a", "[fallback]\n"},
      {"./args \"a  b\"", "[a  b]\n"},
  };
  for (const Case& c : cases) {
    Config("* \"\" " + c.command + "\n* \"\" ./args fallback\n");
    RunResult r = RunTool("dispatch", {"A"}, {.cwd = dir.path(), .env = {{"HOME", "/home/geos"}}});
    EXPECT_EQ(r.exitCode, 0) << c.command;
    EXPECT_EQ(r.out, "*** A.CVT ***\n" + c.out) << c.command;
  }
}

// A plain command starts without a shell. The shell would set PWD to the
// directory it runs in; a program started directly inherits ours, here a
// wrong one on purpose.
TEST_F(DispatchTest, PlainCommandsStartWithoutAShell) {
  File(7, "x").Write(dir / "A.CVT");
  File(7, "x").Write(dir / "my file.CVT");
  File(7, "x").Write(dir / "new\nline.CVT");
  const std::string here = fs::canonical(dir.path()).string() + "\n";
  struct Case {
    std::string command;
    std::string pattern;
    std::string pwd;  // what the program saw
  };
  const Case cases[] = {
      {"printenv PWD", "A", "/\n"},
      {"printenv 'PWD'", "A", "/\n"},
      {"/usr/bin/printenv PWD", "A", "/\n"},
      {"printenv PWD %F", "my*", "/\n"},  // the quoted name keeps it plain
      {"printenv PWD %F", "new*", here},  // a line break in the name: the shell
      {"printenv PWD #", "A", here},
      {"printenv PWD | cat", "A", here},
  };
  for (const Case& c : cases) {
    Config("* \"\" " + c.command + "\n");
    RunResult r = RunTool("dispatch", {c.pattern}, {.cwd = dir.path(), .env = {{"PWD", "/"}}});
    ASSERT_EQ(r.exitCode, 0) << c.command;
    EXPECT_EQ(r.out.substr(r.out.find(" ***\n") + 5), c.pwd) << c.command << " on " << c.pattern;
  }
}

// Names with blanks, quotes and the characters the quoting is there for
// reach a plain command and one the shell runs as the same words.
TEST_F(DispatchTest, FileNamesKeepWorkingWithAndWithoutTheShell) {
  WriteArgs();
  Config("* \"\" ./args %F %B %N %E; ./args %F %B %N %E | cat\n");
  const std::vector<std::string> names = {
      "my file.CVT", "it's.CVT", "a\"b.CVT",        "50%PATH%.CVT",        "a&b|c>d.CVT",
      "$(id).CVT",   "`id`.CVT", "~home.CVT",       "x; touch HACKED.CVT", "new\nline.CVT",
      "[ab]*?.CVT",  "#(x).CVT", "it''s  \t''.CVT",
  };
  for (const std::string& n : names) File(7, "x").Write(dir / n);
  RunResult r = Run({"*"});
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  std::string expected;
  for (const std::string& n : sorted) {
    std::string line = "[" + n + "][" + n.substr(0, n.size() - 4) + "][" + n + "][.CVT]\n";
    // The report shows each control character as "?"; the commands get the name itself.
    std::string shown = n;
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\t'; }, '?');
    expected += "*** " + shown + " ***\n" + line + line;
  }
  EXPECT_EQ(r.out, expected);
  EXPECT_FALSE(fs::exists(dir / "HACKED.CVT"));
}

// A found name that begins with "-" reaches the converter as "./-x.CVT",
// never as options; one without an extension as "photo.", which the
// converter reads as photo itself, not as PHOTO.CVT beside it. The batch
// file gets the same arguments, and shows control characters as "?".
TEST_F(DispatchTest, NamesLikeOptionsOrWithoutAnExtensionReachTheConverter) {
  CvtBuilder().Name("DASH").Write(dir / "-x.CVT");
  CvtBuilder().Name("PLAIN").Write(dir / "photo");
  CvtBuilder().Name("OTHER").Write(dir / "PHOTO.CVT");
  CvtBuilder().Name("ESCAPE").Write(dir / "\x1b[2Jsee.CVT");
  Config("* \"\" peekhead %F\n");
  std::string bin = ToolPath("");
  RunOptions options{.cwd = dir.path(), .env = {{"PATH", bin + ":" + std::getenv("PATH")}}};
  RunResult r = RunTool("dispatch", {"*.*"}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  for (const char* report :
       {"*** -x.CVT ***\n", "File: DASH  <./-x.CVT>", "*** photo ***\n", "File: PLAIN  <photo.>",
        "File: OTHER  <PHOTO.CVT>", "*** ?[2Jsee.CVT ***\n", "File: ESCAPE  <?[2Jsee.CVT>"}) {
    EXPECT_NE(r.out.find(report), std::string::npos) << report << " in " << r.out;
  }
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape sequence reaches the terminal";

  r = RunTool("dispatch", {"*.*", "conv"}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "conv.BAT"),
            "@ECHO=OFF\r\n"
            "ECHO \"?[2Jsee.CVT\":\r\npeekhead \"\x1b[2Jsee.CVT\"\r\n"
            "ECHO -x.CVT:\r\npeekhead ./-x.CVT\r\n"
            "ECHO PHOTO.CVT:\r\npeekhead PHOTO.CVT\r\n"
            "ECHO photo:\r\npeekhead photo.\r\n");
}

// Signals that DISPATCH was started with ignored (nohup) stay ignored in
// the commands, started directly or by the shell, as they did before.
TEST_F(DispatchTest, IgnoredSignalsStayIgnoredInTheCommands) {
  File(7, "x").Write(dir / "A.CVT");
  auto ignored = [&](const std::string& command, bool nohup) {
    Config("* \"\" " + command + "\n");
    RunResult r =
        nohup ? RunProgram("/usr/bin/nohup", {ToolPath("dispatch"), "A"}, {.cwd = dir.path()})
              : Run({"A"});
    std::size_t at = r.out.find("SigIgn:");
    EXPECT_NE(at, std::string::npos) << r.out << r.err;
    return at == std::string::npos ? 0ull : std::stoull(r.out.substr(at + 7), nullptr, 16);
  };
  const unsigned long long hangUp = 1ull << (SIGHUP - 1);
  for (const std::string command :
       {"grep SigIgn /proc/self/status", "grep SigIgn /proc/self/status #"}) {
    unsigned long long before = ignored(command, false);
    EXPECT_EQ(ignored(command, true), before | hangUp) << command;
  }
}

// A program that cannot be run fails as it did in the shell: the shell's
// message (127 not found, 126 not executable) and the next entry.
TEST_F(DispatchTest, ProgramThatCannotRunFailsAsInTheShell) {
  WriteArgs();
  File(7, "x").Write(dir / "A.CVT");
  struct Case {
    std::string program;
    std::string message;
  };
  const Case cases[] = {
      {"no-such-program-here", "no-such-program-here: not found"},
      {"./A.CVT", "./A.CVT: Permission denied"},
  };
  for (const Case& c : cases) {
    Config("* \"\" " + c.program + " %F\n* \"\" ./args fallback %F\n");
    RunResult r = Run({"A"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "*** A.CVT ***\n[fallback][A.CVT]\n") << c.program;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Copies of the program under other names read their own configuration.
TEST_F(DispatchTest, ProgramUnderAnotherName) {
  TempDir bin;
  fs::copy_file(ToolPath("dispatch"), bin / "conv");
  WriteFile(bin / "CONV.CFG", "* \"\" ./step conv 0 %F\n");  // found ignoring case
  File(7, "x").Write(dir / "A.CVT");
  RunResult r = RunProgram(bin / "conv", {"A"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Log(), "conv A.CVT\n") << "from the program's directory";

  WriteFile(dir / "conv.cfg", "* \"\" ./step here 0 %F\n");
  RunProgram(bin / "conv", {"A"}, {.cwd = dir.path()});
  EXPECT_EQ(Log(), "conv A.CVT\nhere A.CVT\n") << "the current directory first";

  ASSERT_EQ(::symlink(ToolPath("dispatch").c_str(), (dir / "linked").c_str()), 0);
  WriteFile(dir / "linked.CFG", "* \"\" ./step linked 0 %F\n");
  RunProgram(dir / "linked", {"A"}, {.cwd = dir.path()});
  EXPECT_EQ(Log(), "conv A.CVT\nhere A.CVT\nlinked A.CVT\n");

  fs::copy_file(ToolPath("dispatch"), bin / "lonely");
  r = RunProgram(bin / "lonely", {"A"}, {.cwd = dir.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: unable to open configuration file\n" + kUsageLine + "\n");
  EXPECT_EQ(r.out, "");

  fs::copy_file(ToolPath("dispatch"), bin / "TURBO");
  WriteFile(bin / "dispatch.CFG", "* \"\" ./step turbo 0 %F\n");
  RunProgram(bin / "TURBO", {"A"}, {.cwd = dir.path()});
  EXPECT_EQ(Log(), "conv A.CVT\nhere A.CVT\nlinked A.CVT\nturbo A.CVT\n");
}

// The configuration beside the built program sends each kind of GEOS file
// to its converter; batch mode shows the commands without running them.
TEST_F(DispatchTest, DefaultConfigurationRoutesEveryKind) {
  ASSERT_TRUE(fs::exists(ToolPath("dispatch.CFG")));
  struct Case {
    uint8_t type;
    std::string cls;
    std::string name;
    std::string commands;  // the batch section after the ECHO line
  };
  const Case cases[] = {
      {7, "Paint Image V1.1", "A1.CVT",
       "grafout A1.CVT /Q /F\r\nIF NOT ERRORLEVEL 1 GOTO end1\r\n"},
      {7, "Photo Scrap V1.0", "A2.CVT",
       "grafout A2.CVT /Q /F\r\nIF NOT ERRORLEVEL 1 GOTO end2\r\n"},
      {7, "photo album V1.0", "A3.CVT",
       "grafout A3.CVT /Q /F\r\nIF NOT ERRORLEVEL 1 GOTO end3\r\n"},
      {7, "Write Image V2.0", "A4.CVT",
       "prosout A4.CVT /F\r\nIF ERRORLEVEL 1 GOTO 4-1\r\ngrafout A4.CVT /Q /F\r\n"
       "IF NOT ERRORLEVEL 1 GOTO end4\r\n:4-1\r\ngrafout A4.CVT /Q /F\r\n"
       "IF NOT ERRORLEVEL 1 GOTO end4\r\n"},
      {7, "Text  Scrap V1.0", "A5.CVT", "prosout A5.CVT /F\r\nIF NOT ERRORLEVEL 1 GOTO end5\r\n"},
      {7, "text album V1.0", "A6.CVT", "prosout A6.CVT /F\r\nIF NOT ERRORLEVEL 1 GOTO end6\r\n"},
      {7, "Notes V1.0", "A7.CVT", "prosout A7.CVT /F\r\nIF NOT ERRORLEVEL 1 GOTO end7\r\n"},
      {8, "LW_Roma V1.0", "A8.CVT", "fontout A8.CVT /F\r\nIF NOT ERRORLEVEL 1 GOTO end8\r\n"},
      {6, "geoCalc V1.0", "A9.CVT", ""},
  };
  std::string expected = "@ECHO=OFF\r\n";
  for (const Case& c : cases) {
    File(c.type, c.cls).Write(dir / c.name);
    std::string label = c.name.substr(1, 1);
    expected += "ECHO " + c.name + ":\r\n" + c.commands + "peekhead " + c.name + "\r\n";
    if (!c.commands.empty()) expected += ":end" + label + "\r\n";
  }
  RunResult r = Run({"A?", "route"});  // no configuration in the current directory
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(ReadFile(dir / "route.BAT"), expected);
}

// The same configuration run for real, with the suite's programs on the
// search path: each file reaches its converter, the rest PEEKHEAD.
TEST_F(DispatchTest, DefaultConfigurationRunsTheConverters) {
  FontBuilder().Size(6, 4).Write(dir / "F1.CVT");
  TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("Hello"))).Write(dir / "T1.CVT");
  File(6, "geoCalc V1.0").Write(dir / "U1.CVT");
  File(7, "Paint Image V1.1").Chain(0, PaintStripBytes()).Write(dir / "P1.CVT");
  File(7, "Photo Scrap V1.0")
      .Seq()
      .Chain(0, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build())
      .Write(dir / "S1.CVT");
  std::string bin = ToolPath("");
  RunResult r = RunTool("dispatch", {"?1"},
                        {.cwd = dir.path(), .env = {{"PATH", bin + ":" + std::getenv("PATH")}}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "F1.FNT")) << r.out;
  EXPECT_TRUE(fs::exists(dir / "P1.PCX")) << r.out;
  EXPECT_TRUE(fs::exists(dir / "S1.PCX")) << r.out;
  ASSERT_TRUE(fs::exists(dir / "T1.TXT")) << r.out;
  EXPECT_NE(ReadFile(dir / "T1.TXT").find("Hello"), std::string::npos);
  EXPECT_EQ(r.out.find("*** F1.CVT ***\n*** P1.CVT ***\n"), 0u) << r.out;
  EXPECT_NE(r.out.find("*** U1.CVT ***\n"), std::string::npos);
  EXPECT_NE(r.out.find("geoCalc V1.0"), std::string::npos) << "PEEKHEAD shows the class: " << r.out;
}

// The PNG lines the default configuration shows in a comment, put in the
// place of its grafout entries, give PNG files.
TEST_F(DispatchTest, DefaultConfigurationCommentGivesPng) {
  std::istringstream lines(ReadFile(ToolPath("dispatch.CFG")));
  std::string pngEntries, others, line;
  while (std::getline(lines, line)) {
    if (line.rfind("#   *", 0) == 0) {
      pngEntries += line.substr(4) + "\n";
    } else if (line.find("grafout") == std::string::npos || line[0] == '#') {
      others += line + "\n";
    }
  }
  ASSERT_EQ(std::count(pngEntries.begin(), pngEntries.end(), '\n'), 5) << pngEntries;
  Config(pngEntries + others);
  File(7, "Paint Image V1.1").Chain(0, PaintStripBytes()).Write(dir / "P1.CVT");
  File(7, "Photo Scrap V1.0")
      .Seq()
      .Chain(0, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build())
      .Write(dir / "S1.CVT");
  File(7, "Write Image V2.1")
      .Chain(64, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8)).Build())
      .Write(dir / "W1.CVT");
  std::string bin = ToolPath("");
  RunResult r = RunTool("dispatch", {"?1"},
                        {.cwd = dir.path(), .env = {{"PATH", bin + ":" + std::getenv("PATH")}}});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* name : {"P1.PNG", "S1.PNG", "W1.40.PNG"}) {
    ASSERT_TRUE(fs::exists(dir / name)) << name << "\n" << r.out;
    EXPECT_EQ(ReadBytes(dir / name).at(1), 'P') << name;
  }
  // No PCX file of any name (P1.PCX, W1.P40).
  for (const std::string& f : dir.Files()) {
    const std::string ext = fs::path(f).extension().string();
    EXPECT_TRUE(ext == ".PNG" || ext.size() != 4 || ext[1] != 'P') << f;
  }
}

// The comment of the default configuration that gives geoWrite documents
// as HTML pages: put in place of the text entry, it makes NAME.HTM.
TEST_F(DispatchTest, DefaultConfigurationCommentGivesHtml) {
  std::istringstream lines(ReadFile(ToolPath("dispatch.CFG")));
  std::string html, line;
  while (std::getline(lines, line)) {
    if (line.rfind("#     *", 0) == 0 && line.find("prosout") != std::string::npos)
      html += line.substr(6) + "\n";
  }
  ASSERT_EQ(std::count(html.begin(), html.end(), '\n'), 1) << html;
  Config(html);
  File(7, "Write Image V2.0").Chain(0, BytesOf("Dear <friend>")).Write(dir / "W1.CVT");
  std::string bin = ToolPath("");
  RunResult r = RunTool("dispatch", {"?1"},
                        {.cwd = dir.path(), .env = {{"PATH", bin + ":" + std::getenv("PATH")}}});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const std::string page = ReadFile(dir / "W1.HTM");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
  EXPECT_NE(page.find("Dear &lt;friend&gt;"), std::string::npos) << page;
  EXPECT_FALSE(fs::exists(dir / "W1.TXT"));
}

// Disks as users have them go the whole road: YANK takes the GEOS 2.0
// documents off the disk, DISPATCH with its default configuration runs the
// converters on what YANK wrote.
TEST_F(DispatchTest, RealDisksGoTheWholeRoad) {
  struct Case {
    const char* what;
    Drive drive;
    std::function<void(DiskBuilder&)> make;
  };
  const Case cases[] = {
      {"1581", Drive::k1581, [](DiskBuilder&) {}},
      {"1541 with error bytes", Drive::k1541, [](DiskBuilder& b) { b.ErrorBytes(1); }},
      {"40 tracks", Drive::k1541Forty, [](DiskBuilder&) {}},
      {"protected", Drive::k1541,
       [](DiskBuilder& b) {
         b.Block({18, 0})[2] = 0x48;
         b.Block({18, 0})[165] = '1';
         b.Block({18, 0})[166] = 'H';
       }},
  };
  CvtBuilder manual = WriteImageFile("2.1").Name("Manual").GeosType(7);
  manual.Chain(0, PageBuilder().Text("Read me").Paragraph().Picture(2, 16, 64).Build());
  manual.Chain(64, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build());
  CvtBuilder phrases = TextAlbumFile("2.1").Name("Phrases").GeosType(3);
  phrases.Chain(0, EncodeTextScrap(BytesOf("Dear Sir"))).Chain(1, AlbumNamesChain({"Opening"}));
  CvtBuilder holiday = File(3, "photo album V2.1").Name("Holiday");
  holiday.Chain(0, BitmapBuilder(2, 16).Encode(ScrapStream(2, 16)).Build());
  holiday.Chain(1, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8)).Build())
      .Chain(2, AlbumNamesChain({"Lake", "Sea"}));
  std::string bin = ToolPath("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskBuilder disk(c.drive);
    disk.Geos();
    disk.AddConverted(manual.Build());
    disk.AddConverted(phrases.Build());
    disk.AddConverted(holiday.Build());
    c.make(disk);
    TempDir work;
    disk.Write(work / "DISK.D64");
    RunResult y = RunTool("yank", {"DISK"}, {.cwd = work.path()});
    ASSERT_EQ(y.exitCode, 0) << y.out;
    RunResult r = RunTool("dispatch", {"*"},
                          {.cwd = work.path(), .env = {{"PATH", bin + ":" + std::getenv("PATH")}}});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    ASSERT_TRUE(fs::exists(work / "MANUAL.TXT")) << r.out;
    EXPECT_EQ(ReadFile(work / "MANUAL.TXT"), "Read me\r\n### photo scrap $40 [16x16]\r\n");
    EXPECT_TRUE(fs::exists(work / "MANUAL.P40")) << r.out;
    ASSERT_TRUE(fs::exists(work / "PHRASES.TXT")) << r.out;
    EXPECT_EQ(ReadFile(work / "PHRASES.TXT"), "### scrap 1 Opening\r\nDear Sir|\r\n");
    EXPECT_TRUE(fs::exists(work / "HOLIDAY.P00")) << r.out;
    EXPECT_TRUE(fs::exists(work / "HOLIDAY.P01")) << r.out;
    EXPECT_FALSE(fs::exists(work / "HOLIDAY.P02")) << "the names chain is no picture";
    // A refusing converter would say FATAL, and PEEKHEAD would show the class.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Class      :"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace geos::test
