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
  const char* firstLine;
  const char* usageLine;
  int languageColumn;  // where "german" and "english" stand; 0: no language lines
};

const Tool kTools[] = {
    {"grafout", "GRAFOUT  Version 0.3uk  Convert GEOS graphic files",
     "GRAFOUT [/?] input [output] [options]", 14},
    {"prosout", "PROSOUT  Version 0.3uk  Convert GEOS text files",
     "PROSOUT [/?] input [output] [options]", 16},
    {"yank", "YANK  Version 0.3uk  Get files from a GEOS disk image",
     "YANK [/?] image filename [options]", 16},
    {"dispatch", "DISPATCH  Version 0.3uk  Convert GEOS files",
     "DISPATCH [/?] filename [batch] [options]", 16},
    {"fontout", "FONTOUT  Version 0.3uk  Convert GEOS font files",
     "FONTOUT [/?] filename [output] [options]", 14},
    {"peekhead", "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file",
     "PEEKHEAD [/?] filename [options]", 16},
    {"chainout", "CHAINOUT  Version 0.3  Output a chain of a GEOS file",
     "CHAINOUT [/?] filename number [options]", 0},
    {"imgview", "IMGVIEW  Version 0.3  View disk images", "IMGVIEW [/?] image", 0},
    {"chainmap", "CHAINMAP  Version 0.3  Show the map of used chains of a GEOS file",
     "CHAINMAP [/?] filename", 0},
    {"chainlen", "CHAINLEN  Version 0.3  Show the chain sizes of a GEOS file",
     "CHAINLEN [/?] filename", 0},
};

// The fixed second line of every usage screen.
const char kSecondLine[] = "  GEOS files on the PC: converted files and disk images";

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.program; }

class BaselineTest : public ::testing::TestWithParam<Tool> {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

TEST_P(BaselineTest, UsageScreenLayout) {
  const Tool& t = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/?"}, {"-h"}, {"/H", "/X"}}) {
    RunResult r = RunTool(t.program, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], t.firstLine);
    EXPECT_EQ(lines[1], kSecondLine) << "the same in all ten tools";
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], t.usageLine);
    EXPECT_EQ(lines[4], "");
    if (t.languageColumn != 0) {
      std::string gap(t.languageColumn - 6, ' ');
      EXPECT_EQ(lines[lines.size() - 2], "    /G" + gap + "german");
      EXPECT_EQ(lines.back(), "    /E" + gap + "english [default]");
    } else {
      EXPECT_EQ(std::string(t.firstLine).find("uk  "), std::string::npos);
      EXPECT_EQ(r.out.find("    /G "), std::string::npos) << "no language lines";
    }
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
    EXPECT_EQ(version.out, std::string(t.firstLine) + "\n");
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
TEST(Converters, OutputNamedLikeTheInputLeavesTheInputWhole) {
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
