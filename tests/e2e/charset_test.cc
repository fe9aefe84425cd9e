// The character set of what the tools write, as a person sees it: UTF-8 on
// a terminal whose locale uses it, code page 437 in pipes and files, and
// GEOS_CHARSET choosing either way for every tool. The expected UTF-8 is the
// C library's own conversion (iconv) of the code page 437 output.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <optional>

#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

std::string IconvToUtf8(const std::string& cp437) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "no iconv";
  std::string out(cp437.size() * 3, '\0');
  char* in = const_cast<char*>(cp437.data());
  char* to = out.data();
  std::size_t inLeft = cp437.size(), outLeft = out.size();
  std::size_t r = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "not converted";
  out.resize(out.size() - outLeft);
  return out;
}

std::string WithoutCarriageReturns(std::string s) {
  std::erase(s, '\r');
  return s;
}

// Where a run's standard output goes and what its environment says.
struct Place {
  bool terminal;        // a pseudo-terminal, else a pipe
  const char* locale;   // LC_ALL
  const char* charset;  // GEOS_CHARSET; nullptr: unset
  bool utf8;            // what the output must be
};

const Place kPlaces[] = {
    {true, "C.UTF-8", nullptr, true},
    {false, "C.UTF-8", nullptr, false},         // piped: as the tools compose it
    {true, "C", nullptr, false},                // a terminal in a locale without UTF-8
    {true, "xx_NOWHERE.UTF-8", nullptr, true},  // not on this machine: its name tells
    {true, "xx_NOWHERE.utf8", nullptr, true},
    {true, "xx_NOWHERE.ISO-8859-1", nullptr, false},
    {false, "C", "utf8", true},          // GEOS_CHARSET without the hyphen
    {true, "C.UTF-8", "cp437", false},   // asked for code page 437
    {false, "C", "utf-8", true},         // asked for UTF-8, also into a pipe
    {true, "C.UTF-8", "latin-1", true},  // an unknown value counts as unset
    {false, "C.UTF-8", "latin-1", false},
};

std::string Describe(const Place& p) {
  return std::string(p.terminal ? "terminal" : "pipe") + " LC_ALL=" + p.locale +
         " GEOS_CHARSET=" + (p.charset ? p.charset : "(unset)");
}

class TerminalCharsetTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("GEOS_CHARSET"); }

  std::vector<std::pair<std::string, std::string>> Env(const Place& p) {
    std::vector<std::pair<std::string, std::string>> env{{"LC_ALL", p.locale}};
    if (p.charset) env.emplace_back("GEOS_CHARSET", p.charset);
    return env;
  }
  // Standard output of the tool, with the terminal's carriage returns gone.
  std::string Output(const std::string& tool, const std::vector<std::string>& args, const Place& p,
                     int* code = nullptr) {
    if (p.terminal) {
      PtySession s(ToolPath(tool), args, {.cwd = dir.path(), .env = Env(p)});
      int c = s.Wait();
      if (code) *code = c;
      return s.Screen();
    }
    RunResult r = RunTool(tool, args, {.cwd = dir.path(), .env = Env(p)});
    if (code) *code = r.exitCode;
    return WithoutCarriageReturns(r.out);
  }
  // The code page 437 output every place is compared with.
  std::string Reference(const std::string& tool, const std::vector<std::string>& args) {
    return Output(tool, args, {false, "C", nullptr, false});
  }

  TempDir dir;
};

TEST_F(TerminalCharsetTest, PeekheadIconAndGermanName) {
  CvtBuilder b;
  b.Name("Gr}~e").GeosType(7).Class("Write Image V2.0");
  b.Info(3, {0xFF, 0xF0, 0x00, 0xF0, 0x0F, 0x00});  // icon rows 0 and 1
  b.Write(dir / "PAINT.CVT");
  const std::vector<std::string> args{"/G", "paint"};
  std::string cp437 = Reference("peekhead", args);
  const std::string fileLine = "\xDB\xDB\xDB\xDB\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDC\xDC\xDC\xDC" +
                               std::string(10, ' ') +
                               "File: Gr\x81\xE1"
                               "e  <paint>\n";
  ASSERT_NE(cp437.find(fileLine), std::string::npos) << cp437;
  const std::string utf8 = IconvToUtf8(cp437);
  ASSERT_NE(utf8.find("████▀▀▀▀▀▀▀▀▄▄▄▄          File: Grüße  <paint>\n"), std::string::npos)
      << utf8;
  for (const Place& p : kPlaces) {
    int code = -1;
    EXPECT_EQ(Output("peekhead", args, p, &code), p.utf8 ? utf8 : cp437) << Describe(p);
    EXPECT_EQ(code, 0) << Describe(p);
  }
}

TEST_F(TerminalCharsetTest, FontoutPicturesOnScreenAndInFiles) {
  FontBuilder f;
  f.Name("Tiny").Size(6, 4, 4).Glyph(6, 'A', {".##.", "#..#", "####", "#..#"});
  f.Write(dir / "TINY.CVT");
  std::string cp437 = Reference("fontout", {"tiny"});
  ASSERT_NE(cp437.find("\xB2\xB2"), std::string::npos) << cp437;
  ASSERT_NE(cp437.find("\xF9"), std::string::npos) << cp437;
  const std::string utf8 = IconvToUtf8(cp437);
  ASSERT_NE(utf8.find("▓▓"), std::string::npos);
  ASSERT_NE(utf8.find("∙"), std::string::npos);
  for (const Place& p : kPlaces) {
    EXPECT_EQ(Output("fontout", {"tiny"}, p), p.utf8 ? utf8 : cp437) << Describe(p);
  }

  // The file: code page 437 wherever the run stands, UTF-8 only when asked.
  struct FileCase {
    Place place;
    bool utf8;
  };
  const FileCase files[] = {
      {{true, "C.UTF-8", nullptr, false}, false},
      {{false, "C", "utf-8", true}, true},
      {{true, "C.UTF-8", "cp437", false}, false},
      {{true, "C.UTF-8", "latin-1", true}, false},
  };
  for (const FileCase& c : files) {
    std::remove((dir / "tiny.FNT").c_str());
    EXPECT_EQ(Output("fontout", {"tiny", "/F"}, c.place), "") << Describe(c.place);
    EXPECT_EQ(ReadFile(dir / "tiny.FNT"), c.utf8 ? utf8 : cp437) << Describe(c.place);
  }
}

TEST_F(TerminalCharsetTest, ProsoutTextFileWithItsLineEnds) {
  TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("Gr}~e [x]"))).Write(dir / "SCRAP.CVT");
  ASSERT_EQ(RunTool("prosout", {"scrap", "/G", "/F"}, {.cwd = dir.path()}).exitCode, 0);
  const std::string cp437 = ReadFile(dir / "scrap.TXT");
  ASSERT_NE(cp437.find("Gr\x81\xE1"
                       "e \x8E"
                       "x\x9A|\r\n"),
            std::string::npos)
      << cp437;
  std::remove((dir / "scrap.TXT").c_str());
  RunResult r = RunTool("prosout", {"scrap", "/G", "/F"},
                        {.cwd = dir.path(), .env = {{"GEOS_CHARSET", "utf-8"}}});
  EXPECT_EQ(r.exitCode, 0);
  const std::string utf8 = ReadFile(dir / "scrap.TXT");
  EXPECT_EQ(utf8, IconvToUtf8(cp437));
  EXPECT_NE(utf8.find("Grüße ÄxÜ|\r\n"), std::string::npos) << "CR LF stay";
}

TEST_F(TerminalCharsetTest, ChainoutDumpIsTextRawChainIsNot) {
  CvtBuilder().Seq().Chain(0, {0xB2, 0xDB, 'A'}).Write(dir / "RAW.CVT");
  const Place utf8Terminal{true, "C.UTF-8", nullptr, true};
  EXPECT_EQ(Output("chainout", {"raw", "0"}, utf8Terminal),
            "\xB2\xDB"
            "A");
  std::string dump = Output("chainout", {"raw", "0", "/D"}, utf8Terminal);
  EXPECT_EQ(dump, IconvToUtf8(Reference("chainout", {"raw", "0", "/D"})));
  EXPECT_NE(dump.find("▓█A"), std::string::npos) << dump;
  EXPECT_EQ(Output("chainout", {"raw", "0"}, {false, "C", "utf-8", true}),
            "\xB2\xDB"
            "A");
}

// A host file name is shown as its bytes are, wherever the output goes:
// "Café" is UTF-8 already and is not converted again on a UTF-8 terminal;
// the GEOS text beside it still is.
TEST_F(TerminalCharsetTest, HostNamesAreShownAsTheirBytes) {
  const std::string cafe = "Caf\xC3\xA9.CVT";
  CvtBuilder().Name("Gr}~e").Chain(0, Pattern(3)).Write(dir / cafe);
  for (const Place& p : kPlaces) {
    EXPECT_EQ(Output("chainlen", {cafe}, p), cafe + ":\n  0: 3\n") << Describe(p);
    std::string map = Output("chainmap", {cafe}, p);
    EXPECT_NE(map.find("\nx 0123456789ABCDEF  <" + cafe + ">\n"), std::string::npos)
        << Describe(p) << map;
  }
  const Place utf8Terminal{true, "C.UTF-8", nullptr, true};
  const std::string info = Output("peekhead", {"/G", cafe}, utf8Terminal);
  EXPECT_NE(info.find("File: Grüße  <" + cafe + ">"), std::string::npos) << info;

  DiskBuilder disk;
  disk.AddPlain("ONE", 0x81, Pattern(10));
  const std::string image =
      "Gr\xC3\xBC\xC3\x9F"
      "e";
  disk.Write(dir / (image + ".D64"));
  for (const Place& p : {utf8Terminal, Place{false, "C", nullptr, false}}) {
    std::string report = Output("yank", {image, "/O"}, p);
    EXPECT_NE(report.find("<" + image + ".D64>"), std::string::npos) << Describe(p) << report;
  }
}

class YankCharsetTest : public TerminalCharsetTest {
 protected:
  void SetUp() override {
    TerminalCharsetTest::SetUp();
    DiskBuilder b;
    b.Name("Disk").Geos();
    CvtBuilder doc;
    doc.Name("Gr}~e").GeosType(7).Class("Write Image V2.0").Chain(0, BytesOf("text"));
    b.AddConverted(doc.Build());
    image = b.Write(dir / "disk.d64");
  }
  std::string image;
};

TEST_F(YankCharsetTest, ReportAndPromptOnAUtf8Terminal) {
  PtySession s(ToolPath("yank"), {image, "/G", "/I"},
               {.cwd = dir.path(), .env = {{"LC_ALL", "C.UTF-8"}}});
  ASSERT_TRUE(s.WaitFor("\"Grüße\" -> ")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("(Y,n)? ")) << s.Screen();
  s.Send("n");
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_EQ(s.Screen().find('\x81'), std::string::npos) << s.Screen();
}

TEST_F(YankCharsetTest, PromptFollowsTheTerminalReportFileStaysCp437) {
  struct Case {
    const char* locale;
    const char* charset;
    std::string prompt;  // the file's name in the question
    std::string report;  // and in the report file
  };
  const Case cases[] = {
      {"C.UTF-8", nullptr, "\"Grüße\" -> ",
       "\"Gr\x81\xE1"
       "e\" -> "},
      {"C", nullptr,
       "\"Gr\x81\xE1"
       "e\" -> ",
       "\"Gr\x81\xE1"
       "e\" -> "},
      {"C.UTF-8", "cp437",
       "\"Gr\x81\xE1"
       "e\" -> ",
       "\"Gr\x81\xE1"
       "e\" -> "},
      {"C", "utf-8", "\"Grüße\" -> ", "\"Grüße\" -> "},
  };
  for (const Case& c : cases) {
    std::string report = dir / "report.txt";
    std::vector<std::pair<std::string, std::string>> env{{"LC_ALL", c.locale}};
    if (c.charset) env.emplace_back("GEOS_CHARSET", c.charset);
    PtySession s(ToolPath("yank"), {image, "/G", "/I"},
                 {.cwd = dir.path(), .stdoutPath = report, .stdinFromNull = true, .env = env});
    ASSERT_TRUE(s.WaitFor("(Y,n)? ")) << c.locale << s.Screen();
    s.Send("n");
    EXPECT_EQ(s.Wait(), 0);
    EXPECT_EQ(s.Screen().substr(0, c.prompt.size()), c.prompt) << c.locale << " " << s.Screen();
    EXPECT_NE(ReadFile(report).find(c.report), std::string::npos) << c.locale << ReadFile(report);
  }
}

}  // namespace
}  // namespace geos::test
