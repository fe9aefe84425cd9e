// What every one of the ten programs does alike: the usage screen, an
// unknown option, an output that cannot be written; nothing ever goes to
// standard error.
#include <gtest/gtest.h>

#include "tests/support/bitmap_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

struct Tool {
  const char* program;
  const char* usageLine;
  const char* usageScreen;  // the whole screen, as /? shows it
};

// The usage screens, whole: the title with the language mark "uk" where the
// tool reads /G and /E, the line every tool shares, the usage line, then the
// arguments and options in the tool's own columns.
const Tool kTools[] = {
    {"grafout", "GRAFOUT [/?] input [output] [options]",
     "GRAFOUT  Version 0.3uk  Convert GEOS graphic files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "GRAFOUT [/?] input [output] [options]\n"
     "\n"
     "  input     GEOS file (geoPaint, geoWrite, photo scrap/album)\n"
     "  output    PCX output file\n"
     "    /F        create output file\n"
     "    /P        PNG output files\n"
     "    /Q        quiet translation\n"
     "    /1        stop on error\n"
     "    /2        continue on error\n"
     "    /3        black/white on error\n"
     "    /4        interactive correction of errors [default]\n"
     "    /N        don't wait for key\n"
     "    /G        german\n"
     "    /E        english [default]\n"},
    {"prosout", "PROSOUT [/?] input [output] [options]",
     "PROSOUT  Version 0.3uk  Convert GEOS text files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "PROSOUT [/?] input [output] [options]\n"
     "\n"
     "  input       GEOS text file\n"
     "  output      text output file\n"
     "    /V          verbose\n"
     "    /F          create output file\n"
     "    /W          web page: HTML output (.HTM)\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"yank", "YANK [/?] image filename [options]",
     "YANK  Version 0.3uk  Get files from a GEOS disk image\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "YANK [/?] image filename [options]\n"
     "\n"
     "  image       disk image\n"
     "  filename    file name selector\n"
     "    /1 .. /9    directory page 1 .. 9\n"
     "    /B          border directory\n"
     "    /I          ask for each file\n"
     "    /O          overwrite existed files\n"
     "    /N          do not create GEOS converted files\n"
     "    /S          create SEQ formatted GEOS files\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"dispatch", "DISPATCH [/?] filename [batch] [options]",
     "DISPATCH  Version 0.3uk  Convert GEOS files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "DISPATCH [/?] filename [batch] [options]\n"
     "\n"
     "  filename    convert this file(s)\n"
     "  batch       create coverting .BAT file\n"
     "    /V          verbose running commands\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"fontout", "FONTOUT [/?] filename [output] [options]",
     "FONTOUT  Version 0.3uk  Convert GEOS font files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "FONTOUT [/?] filename [output] [options]\n"
     "\n"
     "  filename  GEOS file\n"
     "  output    output file\n"
     "    /F        create output file\n"
     "    /G        german\n"
     "    /E        english [default]\n"},
    {"peekhead", "PEEKHEAD [/?] filename [options]",
     "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "PEEKHEAD [/?] filename [options]\n"
     "\n"
     "  filename    GEOS file\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"chainout", "CHAINOUT [/?] filename number [options]",
     "CHAINOUT  Version 0.3  Output a chain of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINOUT [/?] filename number [options]\n"
     "\n"
     "  filename    GEOS file\n"
     "  number      chain number (0-126)\n"
     "    I           number for info record\n"
     "    D           number for directory record\n"
     "    V           number for `VLIR' record\n"
     "    /D          output an dump\n"},
    {"imgview", "IMGVIEW [/?] image",
     "IMGVIEW  Version 0.3  View disk images\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "IMGVIEW [/?] image\n"
     "\n"
     "  image       disk image\n"},
    {"chainmap", "CHAINMAP [/?] filename",
     "CHAINMAP  Version 0.3  Show the map of used chains of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINMAP [/?] filename\n"
     "\n"
     "  filename    GEOS file\n"},
    {"chainlen", "CHAINLEN [/?] filename",
     "CHAINLEN  Version 0.3  Show the chain sizes of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINLEN [/?] filename\n"
     "\n"
     "  filename    GEOS file\n"},
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.program; }

class BaselineTest : public ::testing::TestWithParam<Tool> {};

TEST_P(BaselineTest, UsageScreenLayout) {
  const Tool& t = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/?"}, {"-h"}, {"/H", "/X"}}) {
    RunResult r = RunTool(t.program, args);
    EXPECT_EQ(r.exitCode, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, t.usageScreen) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(BaselineTest, UnknownOptionNamesTheWholeArgument) {
  const Tool& t = GetParam();
  for (const char* arg : {"/X", "-x", "/?X"}) {
    RunResult r = RunTool(t.program, {arg, "file"});
    if (std::string(arg) == "/?X") {
      EXPECT_EQ(r.exitCode, 1) << "the usage screen comes first";
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.out, std::string("FATAL: unknown option ") + arg + "\n" + t.usageLine + "\n");
    EXPECT_EQ(r.err, "");
  }
  RunResult lone = RunTool(t.program, {"file", "-"});
  EXPECT_EQ(lone.exitCode, 2);
  EXPECT_EQ(lone.out, std::string("FATAL: unknown option -\n") + t.usageLine + "\n");
}

TEST_P(BaselineTest, HelpAndVersionEndWithZero) {
  const Tool& t = GetParam();
  RunResult usage = RunTool(t.program, {"/?"});
  ASSERT_EQ(usage.exitCode, 1);
  // Read in their turn like any argument: also after a file name, which is
  // then not opened.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"nofile", "--help"}, {"--help", "/X"}}) {
    RunResult help = RunTool(t.program, args);
    EXPECT_EQ(help.exitCode, 0) << args.size();
    EXPECT_EQ(help.out, usage.out) << "the usage screen";
    EXPECT_EQ(help.err, "");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"nofile", "--version", "--help"}}) {
    RunResult version = RunTool(t.program, args);
    EXPECT_EQ(version.exitCode, 0);
    std::string screen = t.usageScreen;
    EXPECT_EQ(version.out, screen.substr(0, screen.find('\n') + 1)) << "the first line";
    EXPECT_EQ(version.err, "");
  }
  RunResult before = RunTool(t.program, {"/X", "--version"});
  EXPECT_EQ(before.exitCode, 2) << "an unknown option before it comes first";
  EXPECT_EQ(before.out, std::string("FATAL: unknown option /X\n") + t.usageLine + "\n");
}

TEST_P(BaselineTest, OnlyTheExactLongWords) {
  const Tool& t = GetParam();
  for (const char* arg : {"--HELP", "--Version", "--he", "--versions", "---help", "--"}) {
    RunResult r = RunTool(t.program, {"file", arg});
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.out, std::string("FATAL: unknown option ") + arg + "\n" + t.usageLine + "\n");
  }
}

TEST_P(BaselineTest, UnwritableStandardOutputIsAnInternalFailure) {
  for (const char* arg : {"/?", "--help", "--version"}) {
    RunResult r = RunTool(GetParam().program, {arg}, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(r.exitCode, 3) << arg;
    EXPECT_EQ(r.err, "");
  }
}

// A converter told to write its output over its own input refuses to
// create the file, and the input stays whole.
TEST(BaselineTest, OutputNamedLikeTheInputLeavesTheInputWhole) {
  struct Case {
    const char* program;
    Bytes input;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {"prosout",
       TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("text"))).Build(),
       {},
       "FATAL: unable to create file IN.CVT\n"},
      {"fontout", FontBuilder().Size(8, 6).Build(), {},
       "FATAL: unable to open output\nFONTOUT [/?] filename [output] [options]\n"},
      {"grafout",
       CvtBuilder().Seq().Class("Photo Scrap V1.1").Name("PIC")
           .Chain(0, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8)).Build()).Build(),
       {"/Q"},
       "PIC FATAL: unable to create file IN.CVT\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "IN.CVT", c.input);
    std::vector<std::string> args{"in", "IN.CVT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunTool(c.program, args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 2) << c.program;
    EXPECT_EQ(r.out, c.message) << c.program;
    EXPECT_EQ(ReadBytes(dir / "IN.CVT"), c.input) << c.program;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTools, BaselineTest, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace geos::test
